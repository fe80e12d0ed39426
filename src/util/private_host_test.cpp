/*
 * Pins the host rule with tables of inputs and expected answers, first for bare hosts and then for
 * whole URLs. The tables include both sides of the range limits, such as 172.15 and 172.32 around
 * the private 172 block.
 */
#include "util/private_host.h"

#include <gtest/gtest.h>

namespace vorq::util {
namespace {

TEST(PrivateHost, NamesAndAddresses) {
  // Letter case matters for the suffixes but not for localhost, hence "PRINTER.LOCAL" is false
  // while "LOCALHOST" is true. A trailing dot makes "localhost." a different name.
  const std::pair<const char*, bool> cases[] = {
      {"localhost", true},        {"LOCALHOST", true},      {"127.0.0.1", true},     {"[::1]", true},
      {"::1", true},              {"printer.local", true},  {"db.internal", true},   {".local", true},
      {" localhost\n", true},     {"\u00a0db.internal\u3000", true},                  {"[[::1]]", true},
      {"localhost.", false},      {"app.localhost", false}, {"PRINTER.LOCAL", false}, {"db.Internal", false},
      {"10.1.2.3", true},         {"172.16.0.1", true},     {"172.31.255.255", true}, {"192.168.0.10", true},
      {"169.254.1.1", true},      {"127.1.2.3", true},      {"fd12::1", true},       {"fe80::1", true},
      {"[FE80::1]", true},        {"febf::1", true},        {"fc00::", true},
      {"172.32.0.1", false},      {"172.15.0.1", false},    {"192.169.0.1", false},  {"100.64.0.1", false},
      {"0.0.0.0", false},         {"::", false},            {"::ffff:192.168.0.1", false},
      {"fec0::1", false},         {"203.0.113.7", false},   {"example.com", false},  {"", false},
      {"   ", false},             {"010.1.2.3", false},     {"10.1.2", false},
  };
  for (const auto& [host, local] : cases) EXPECT_EQ(is_private_or_local_host(host), local) << '"' << host << '"';
}

TEST(PrivateHost, TakesTheHostOfAUrl) {
  // "Printer.Local" is true here, unlike in the bare table, because the host of a web URL is put
  // in lower case first. A local name in the query does not count, and a file URL without a host
  // is false.
  const std::pair<const char*, bool> cases[] = {
      {"http://LocalHost:8080/x", true},
      {"HTTPS://Printer.Local/", true},
      {"http://[::1]:3000/", true},
      {"http://127.1/", true},
      {"http://user:pw@192.168.1.1/", true},
      {"http://localhost./", false},
      {"https://example.com/?host=localhost", false},
      {"not a url", false},
      {"", false},
      {"file:///etc/hosts", false},
  };
  for (const auto& [url, local] : cases) EXPECT_EQ(url_uses_private_host(url), local) << url;
}

}  // namespace
}  // namespace vorq::util
