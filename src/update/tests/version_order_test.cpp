#include <gtest/gtest.h>

#include "update/version_order.h"

namespace vorq::update {
namespace {

TEST(VersionOrder, ComparesAsReleasesAreNumbered) {
  struct Case {
    const char* a;
    const char* b;
    int order;  // sign of compare_versions(a, b)
  };
  const Case cases[] = {
      {"1.0.10", "1.0.9", 1},
      {"1.0.3", "1.0.3", 0},
      {"v1.0.2", "1.0.3", -1},
      {"V1.0.4", "1.0.3", 1},
      {"v", "0", 0},             // no digit after the v: not a prefix, and no number
      {"vv1.0.4", "1.0.3", -1},  // only one v is dropped
      {" 1.0.3 ", "1.0.3", 0},
      {"\t1.0.4\n", "1.0.3", 1},
      {"1.0", "1.0.0", 0},  // a missing part is 0
      {"1", "1.0.1", -1},
      {"2", "1.99.99", 1},
      {"1.0.3-beta", "1.0.3", -1},  // a suffix ranks below none
      {"1.0.4-beta", "1.0.3", 1},
      {"1.0.3-Beta", "1.0.3-beta", 0},  // without letter case
      {"1.0.3-beta.10", "1.0.3-beta.9", 1},  // digit runs as numbers
      {"1.0.3-beta2", "1.0.3-beta10", -1},
      {"1.0.3-alpha", "1.0.3-beta", -1},
      {"1.0.3-rc", "1.0.3-rc.1", -1},
      {"1.0.3-rc.01", "1.0.3-rc.1", 0},
      {"01.002.3", "1.2.3", 0},
      {"99999999999999999999.0", "99999999999999999998.9", 1},  // beyond 64 bits
      {"1.0.3x", "1.0.3", 0},  // a part counts by the digits it starts with
      {"", "0.0.0", 0},
  };
  for (const Case& c : cases) {
    const int order = compare_versions(c.a, c.b);
    EXPECT_EQ((order > 0) - (order < 0), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
    const int reverse = compare_versions(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.order) << '"' << c.b << "\" vs \"" << c.a << '"';
  }
  EXPECT_FALSE(is_newer_version("1.0.3-beta", "1.0.3"));
  EXPECT_TRUE(is_newer_version("1.0.10", "1.0.9"));
}

TEST(VersionOrder, TellsVersionsFromOtherText) {
  for (const char* text : {"1", "1.0.3", "v2.0.1", " V1.0.4 ", "1.4.0-beta.2", "1.0.3x", "01.002.3"}) {
    EXPECT_TRUE(is_version(text)) << '"' << text << '"';
  }
  for (const char* text : {"", " ", "banana", "v", "vv1.0", "1..2", ".1", "1.", "1.x", "-1", "latest"}) {
    EXPECT_FALSE(is_version(text)) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace vorq::update
