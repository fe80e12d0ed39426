#include <gtest/gtest.h>

#include <fstream>
#include <thread>

#include "executor_fixture.h"
#include "loopback.h"

namespace vorq::http::testing {
namespace {

using namespace std::chrono_literals;
using Executor = ExecutorFixture;

TEST_F(Executor, SendsMethodHeadersAndBodyWithTheClientDefaults) {
  auto args = get(server_.url("/echo"));
  args.method = "post";
  args.headers = {{"X-Trace", "abc"}, {"vorq", "mine"}};
  args.body = "hello";
  const ResponseInfo info = response(send(args));
  const auto echo = nlohmann::json::parse(info.body);
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["body"], "hello");
  EXPECT_EQ(echoed(info, "X-Trace"), std::vector<std::string>{"abc"});
  // A caller's "vorq" goes out beside the client's own "Vorq".
  EXPECT_EQ(echoed(info, "vorq"), std::vector<std::string>{"mine"});
  EXPECT_EQ(echoed(info, "Vorq"), std::vector<std::string>{"Desktop-Client"});
  EXPECT_EQ(echoed(info, "User-Agent"), std::vector<std::string>{"Vorq-Desktop/1.0"});
  EXPECT_EQ(echoed(info, "Accept"), std::vector<std::string>{"*/*"});
  EXPECT_TRUE(echoed(info, "Accept-Encoding").empty());
  EXPECT_TRUE(echoed(info, "Content-Type").empty());  // none added for a plain body
  EXPECT_TRUE(echoed(info, "Expect").empty());
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.status_text, "OK");
  EXPECT_EQ(info.content_type, "application/json");
  EXPECT_EQ(info.size_bytes, info.body.size());
  EXPECT_GT(info.time_ms, 0);
}

TEST_F(Executor, ExactVorqAndUserAgentHeadersOfTheCallerReplaceTheDefaults) {
  auto args = get(server_.url("/echo"));
  args.headers = {{"Vorq", "caller"}, {"User-Agent", "mine/2"}};
  const ResponseInfo info = response(send(args));
  EXPECT_EQ(echoed(info, "Vorq"), std::vector<std::string>{"Desktop-Client"});
  EXPECT_EQ(echoed(info, "User-Agent"), std::vector<std::string>{"mine/2"});
}

TEST_F(Executor, UpperCasesTheMethodAndSendsUnknownOnesAsGet) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"get", "GET"},   {"put", "PUT"},     {"patch", "PATCH"}, {"Delete", "DELETE"},
      {"options", "OPTIONS"}, {"TRACE", "GET"}, {"connect", "GET"}, {"brew", "GET"}};
  for (const auto& [given, sent] : cases) {
    auto args = get(server_.url("/echo"));
    args.method = given;
    EXPECT_EQ(nlohmann::json::parse(response(send(args)).body)["method"], sent) << given;
  }
  auto head = get(server_.url("/sized?bytes=10"));
  head.method = "head";
  const ResponseInfo info = response(send(head));
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.size_bytes, 0u);
}

TEST_F(Executor, StatusTextIsTheFixedPhraseOrEmpty) {
  const std::vector<std::pair<int, std::string>> cases = {
      {201, "Created"}, {299, ""}, {404, "Not Found"}, {418, "I'm a teapot"}, {599, ""}};
  for (const auto& [status, phrase] : cases) {
    const ResponseInfo info = response(send(get(server_.url("/status/" + std::to_string(status)))));
    EXPECT_EQ(info.status, status);
    EXPECT_EQ(info.status_text, phrase) << status;
  }
}

TEST_F(Executor, CopiesResponseHeadersByTheirRules) {
  const ResponseInfo cookies = response(send(get(server_.url("/cookies"))));
  EXPECT_EQ(cookies.headers.at("set-cookie"), "b=2");

  const ResponseInfo high = response(send(get(server_.url("/high-byte"))));
  EXPECT_FALSE(high.headers.contains("x-name"));
  EXPECT_EQ(high.headers.at("x-plain"), "plain");
  EXPECT_EQ(high.content_type, "text/html");

  const ResponseInfo high_type = response(send(get(server_.url("/high-byte-type"))));
  EXPECT_FALSE(high_type.headers.contains("content-type"));
  EXPECT_EQ(high_type.content_type, "text/plain");
}

TEST_F(Executor, BodiesAreDecodedWithReplacementAndNeverDecompressed) {
  const ResponseInfo invalid = response(send(get(server_.url("/invalid-utf8"))));
  EXPECT_EQ(invalid.body, "ok\xEF\xBF\xBD\xEF\xBF\xBD-\xEF\xBF\xBD");
  EXPECT_EQ(invalid.size_bytes, 7u);

  const ResponseInfo gzip = response(send(get(server_.url("/gzip"))));
  EXPECT_EQ(gzip.headers.at("content-encoding"), "gzip");
  EXPECT_EQ(gzip.size_bytes, 31u);
  EXPECT_EQ(gzip.body.substr(0, 4), "\x1F\xEF\xBF\xBD");  // the raw gzip magic 1f 8b, 8b replaced
}

TEST_F(Executor, CancelWhileWaitingForTheHeadEndsTheSend) {
  auto args = get(server_.url("/gated"));
  args.request_id = "slow";
  std::promise<SendResult> answered;
  executor().send(args, [&answered](SendResult result) { answered.set_value(std::move(result)); });
  while (server_.gated_hits() == 0) std::this_thread::sleep_for(5ms);
  registry_.cancel("slow");
  // The gate is still shut, so only the cancel can have ended the wait.
  EXPECT_EQ(error(answered.get_future().get()), "RequestCancelled");
  server_.open_gate();
}

TEST_F(Executor, CancelWhileTheBodyArrivesDoesNotStopIt) {
  auto args = get(server_.url("/gated-body"));
  args.request_id = "body";
  std::promise<SendResult> answered;
  executor().send(args, [&answered](SendResult result) { answered.set_value(std::move(result)); });
  // The body's first part is larger than the socket buffers hold, so the
  // client is reading the body by the time the server has written it.
  server_.wait_for_body_start();
  registry_.cancel("body");
  // The rest of the body comes only after ten of the loop's cancel checks:
  // a cancel that could stop a body would have done so by then.
  std::this_thread::sleep_for(250ms);
  server_.open_gate();
  const ResponseInfo info = response(answered.get_future().get());
  EXPECT_EQ(info.size_bytes, TestServer::kGatedBodyFirstPart + 4);
  EXPECT_TRUE(info.body.ends_with("last"));
}

TEST_F(Executor, CancelOfAnUnknownIdChangesNothing) {
  registry_.cancel("nobody");
  EXPECT_EQ(response(send(get(server_.url("/echo")))).status, 200);
}

TEST_F(Executor, ClientFailuresBecomeNetworkErrors) {
  const int closed = free_port();
  struct Case {
    std::string url;
    HeaderList headers;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"not a url", {}, "NetworkError: builder error"},
      {"ftp://files.example/x", {}, "NetworkError: builder error for url (ftp://files.example/x)"},
      {server_.url("/echo"), {{"Bad Name", "v"}}, "NetworkError: builder error: invalid header name \"Bad Name\""},
      {server_.url("/echo"), {{"X-Trailing ", "v"}}, "NetworkError: builder error: invalid header name \"X-Trailing \""},
      {server_.url("/echo"), {{"   ", "v"}}, "NetworkError: builder error: invalid header name \"   \""},
      {server_.url("/echo"), {{"", "v"}}, "NetworkError: builder error: empty header name"},
      {server_.url("/echo"), {{"X-\xC3\xA4\r\"", "v"}}, "NetworkError: builder error: invalid header name \"X-\\xC3\\xA4\\x0D\\x22\""},
      {server_.url("/echo"), {{"X-Split", "secret\r\nInjected: 1"}}, "NetworkError: builder error: invalid value of header \"X-Split\""},
      {server_.url("/echo"), {{"X-Bare-Cr", "a\rInjected: 1"}}, "NetworkError: builder error: invalid value of header \"X-Bare-Cr\""},
      {server_.url("/echo"), {{"X-Bare-Lf", "a\nInjected: 1"}}, "NetworkError: builder error: invalid value of header \"X-Bare-Lf\""},
      {"http://127.0.0.1:" + std::to_string(closed) + "/x", {},
       "NetworkError: error sending request for url (http://127.0.0.1:" + std::to_string(closed) + "/x)"},
  };
  for (const auto& c : cases) {
    auto args = get(c.url);
    for (const auto& [name, value] : c.headers) args.headers[name] = value;
    EXPECT_EQ(error(send(args)), c.error) << c.url;
  }
}

TEST_F(Executor, AReplyThatIsNoHttpFailsTheSendNotTheBuild) {
  ScriptedProxy peer(std::string("garbage without a status line\r\n\r\n"));
  const std::string url = peer.url() + "/x";
  EXPECT_EQ(error(send(get(url))), "NetworkError: error sending request for url (" + url + ")");
}

TEST_F(Executor, LibcurlsReasonForAFailureGoesToStandardErrorOnce) {
  const std::string url = "http://127.0.0.1:" + std::to_string(free_port()) + "/x?token=secret";
  ::testing::internal::CaptureStderr();
  const std::string answer = error(send(get(url)));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, "NetworkError: error sending request for url (" + url + ")");
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_NE(logged.find("vorq: HTTP exchange failed: "), std::string::npos) << logged;
  EXPECT_NE(logged.find("127.0.0.1"), std::string::npos) << "libcurl's own text: " << logged;
  EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
}

TEST_F(Executor, NoExpectHeaderEvenForBodiesThatWouldGetOne) {
  // libcurl asks for "100 Continue" before a large body unless told not to.
  const std::string large(2 * 1024 * 1024, 'x');
  TempDir dir;
  const auto file = dir.path() / "large.bin";
  std::ofstream(file, std::ios::binary) << large;
  auto post = get(server_.url("/echo"));
  post.method = "POST";
  post.body = large;
  auto put = post;
  put.method = "PUT";
  auto form = get(server_.url("/echo"));
  form.method = "POST";
  form.multipart_parts = std::vector<MultipartPartPayload>{
      {"file", "upload", std::nullopt, file.string(), std::string("large.bin")}};
  for (const auto& args : {post, put, form}) {
    const ResponseInfo info = response(send(args));
    EXPECT_EQ(info.status, 200) << args.method << " " << args.url;
    EXPECT_TRUE(echoed(info, "Expect").empty()) << args.method << " " << args.url;
  }
}

TEST_F(Executor, MultipartFormsCarryTextAndFileParts) {
  TempDir dir;
  const auto file = dir.path() / "upload.bin";
  std::ofstream(file, std::ios::binary) << "file-bytes";
  auto args = get(server_.url("/multipart"));
  args.method = "POST";
  args.headers = {{"CONTENT-TYPE", "application/json"}};
  args.body = "ignored";
  args.multipart_parts = std::vector<MultipartPartPayload>{
      {"text", "note", std::string("hi"), std::nullopt, std::nullopt},
      {"file", "upload", std::nullopt, file.string(), std::string(" ")},
      {"file", "named", std::nullopt, file.string(), std::string("report.pdf")},
  };
  const auto form = nlohmann::json::parse(response(send(args)).body);
  EXPECT_TRUE(form["contentType"].get<std::string>().starts_with("multipart/form-data; boundary="));
  ASSERT_EQ(form["parts"].size(), 3u);
  for (const auto& part : form["parts"]) {
    if (part["name"] == "note") {
      EXPECT_EQ(part["content"], "hi");
      EXPECT_EQ(part["filename"], "");
    } else {
      EXPECT_EQ(part["content"], "file-bytes");
      EXPECT_EQ(part["contentType"], "application/octet-stream");
      EXPECT_EQ(part["filename"], part["name"] == "upload" ? "file" : "report.pdf");
    }
  }

  // An empty list still makes a form, and the body stays ignored.
  args.url = server_.url("/raw");
  args.multipart_parts = std::vector<MultipartPartPayload>{};
  const auto empty = nlohmann::json::parse(response(send(args)).body);
  EXPECT_TRUE(empty["contentType"].get<std::string>().starts_with("multipart/form-data; boundary="));
  EXPECT_EQ(empty["body"].get<std::string>().find("ignored"), std::string::npos);
}

TEST_F(Executor, MultipartFailuresEndTheSendBeforeAnythingGoesOut) {
  auto args = get(server_.url("/gated"));
  args.method = "POST";
  args.multipart_parts = std::vector<MultipartPartPayload>{
      {"file", "f", std::nullopt, std::string("  "), std::nullopt}};
  EXPECT_EQ(error(send(args)), "Multipart file path is missing");
  args.multipart_parts = std::vector<MultipartPartPayload>{
      {"file", "f", std::nullopt, std::string("/no/such/file"), std::nullopt}};
  EXPECT_EQ(error(send(args)), "Read file failed (/no/such/file): No such file or directory (os error 2)");
  EXPECT_EQ(server_.gated_hits(), 0);
}

TEST_F(Executor, RedirectsAreFollowedUpToTenInARow) {
  EXPECT_EQ(response(send(get(server_.url("/redirect/10")))).body, "arrived");
  EXPECT_EQ(error(send(get(server_.url("/redirect/11")))),
            "NetworkError: error following redirect for url (" + server_.url("/redirect/1") + ")");
  EXPECT_EQ(error(send(get(server_.url("/redirect-to?url=ftp://127.0.0.1/x")))).substr(0, 38),
            "NetworkError: error following redirect");
}

TEST_F(Executor, CredentialsStayWithTheirHostAcrossRedirects) {
  const std::vector<std::pair<std::string, std::size_t>> cases = {
      {server_.url("/echo"), 1},         // same host: kept
      {server_.public_url("/echo"), 0},  // another host: dropped
  };
  for (const auto& [target, kept] : cases) {
    auto args = get(server_.url("/redirect-to?url=" + target));
    args.headers = {{"Authorization", "Bearer secret"}, {"Cookie", "session=1"}, {"X-Other", "stays"}};
    const ResponseInfo info = response(send(args));
    EXPECT_EQ(echoed(info, "Authorization").size(), kept) << target;
    EXPECT_EQ(echoed(info, "Cookie").size(), kept) << target;
    EXPECT_EQ(echoed(info, "X-Other").size(), 1u) << target;
  }
}

TEST_F(Executor, SelfSignedCertificatesAreRefused) {
  TestServer tls(true);
  EXPECT_EQ(error(send(get(tls.url("/echo")))), "NetworkError: error sending request for url (" + tls.url("/echo") + ")");
}

TEST_F(Executor, ABodyStillArrivingAfterTwentySecondsFails) {
  EXPECT_EQ(error(send(get(server_.url("/slow-body?ms=21000")))), "error decoding response body");
}

TEST_F(Executor, LogsAnswersFailuresAndCancellations) {
  auto answered = get(server_.url("/echo"));
  answered.method = "patch";
  answered.log_request = true;
  (void)send(answered);
  auto failed = get("not a url");
  failed.log_request = true;
  (void)send(failed);

  const auto records = log();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].method, "patch");  // as passed; the log upper-cases it
  EXPECT_EQ(records[0].status, 200);
  EXPECT_EQ(records[0].status_text, "OK");
  EXPECT_GT(records[0].size_bytes, 0u);
  EXPECT_FALSE(records[0].error);
  EXPECT_EQ(records[1].url, "not a url");
  EXPECT_EQ(records[1].status, 0);
  EXPECT_EQ(records[1].size_bytes, 0u);
  EXPECT_FALSE(records[1].via_proxy);
  EXPECT_EQ(records[1].error, "NetworkError: builder error");

  auto cancelled = get(server_.url("/gated"));
  cancelled.request_id = "c";
  cancelled.log_request = true;
  std::promise<SendResult> done;
  executor().send(cancelled, [&done](SendResult result) { done.set_value(std::move(result)); });
  while (server_.gated_hits() == 0) std::this_thread::sleep_for(5ms);
  registry_.cancel("c");
  EXPECT_EQ(error(done.get_future().get()), "RequestCancelled");
  EXPECT_EQ(log().back().error, "RequestCancelled");
  EXPECT_EQ(log().back().status, 0);
}

}  // namespace
}  // namespace vorq::http::testing
