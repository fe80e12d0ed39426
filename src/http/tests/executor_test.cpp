/*
 * Sends real HTTP requests through the executor to servers on the loopback interface and checks
 * both ends: what the caller gets back and what the peer received. Most tests build arguments with
 * get(), run them with send(), and unwrap the result with response() for an answer or error() for
 * a failure. Proof of what went out comes from the peer, through echoed() or hit counters, since
 * the client's own view could hide a lost or doubled header. Tests that cancel in mid-flight call
 * executor().send() with a callback that fills a promise, which leaves the test thread free to
 * cancel and to open the server's gate.
 */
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
  // Given in lower case on purpose: the echo has to show POST.
  args.method = "post";
  args.headers = {{"X-Trace", "abc"}, {"vorq", "mine"}};
  args.body = "hello";
  const ResponseInfo info = response(send(args));
  const auto echo = nlohmann::json::parse(info.body);
  EXPECT_EQ(echo["method"], "POST");
  EXPECT_EQ(echo["body"], "hello");
  // echoed() tells spellings apart and gives back a list, so a single element also proves that the
  // header was not sent twice.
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
  // The two sizes agree only because this reply is neither compressed nor invalid UTF-8; either
  // one makes the counted bytes differ from the text shown.
  EXPECT_EQ(info.size_bytes, info.body.size());
  EXPECT_GT(info.time_ms, 0);
}

TEST_F(Executor, ExactVorqAndUserAgentHeadersOfTheCallerReplaceTheDefaults) {
  auto args = get(server_.url("/echo"));
  args.headers = {{"Vorq", "caller"}, {"User-Agent", "mine/2"}};
  const ResponseInfo info = response(send(args));
  EXPECT_EQ(echoed(info, "Vorq"), std::vector<std::string>{"Desktop-Client"});
  // One element means that the caller's value took the default's place; had both gone out, the
  // list would hold two.
  EXPECT_EQ(echoed(info, "User-Agent"), std::vector<std::string>{"mine/2"});
}

TEST_F(Executor, UpperCasesTheMethodAndSendsUnknownOnesAsGet) {
  // TRACE and CONNECT are real methods, yet they go out as GET just like the made-up one: what
  // counts is the client's own list, not the standard's. The name is matched without regard to
  // case, as "Delete" shows.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"get", "GET"},   {"put", "PUT"},     {"patch", "PATCH"}, {"Delete", "DELETE"},
      {"options", "OPTIONS"}, {"TRACE", "GET"}, {"connect", "GET"}, {"brew", "GET"}};
  for (const auto& [given, sent] : cases) {
    auto args = get(server_.url("/echo"));
    args.method = given;
    EXPECT_EQ(nlohmann::json::parse(response(send(args)).body)["method"], sent) << given;
  }
  // HEAD is checked apart from the table because its answer has no body to read the method from.
  // The path asks for 10 bytes and none are counted, which shows that the server saw a HEAD.
  auto head = get(server_.url("/sized?bytes=10"));
  head.method = "head";
  const ResponseInfo info = response(send(head));
  EXPECT_EQ(info.status, 200);
  EXPECT_EQ(info.size_bytes, 0u);
}

TEST_F(Executor, StatusTextIsTheFixedPhraseOrEmpty) {
  // 299 and 599 have no registered phrase: they give an empty text, while the number itself still
  // comes through unchanged.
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
  // Names are keyed in lower case, and later values are appended after a comma and a space in the
  // order they came.
  EXPECT_EQ(cookies.headers.at("set-cookie"), "a=1, b=2") << "a repeated name gathers its values";

  const ResponseInfo high = response(send(get(server_.url("/high-byte"))));
  // One header that is left out takes no other with it: x-plain and the content type of the same
  // reply are still there.
  EXPECT_EQ(high.headers.count("x-name"), 0u);
  EXPECT_EQ(high.headers.at("x-plain"), "plain");
  EXPECT_EQ(high.content_type, "text/html");

  const ResponseInfo high_type = response(send(get(server_.url("/high-byte-type"))));
  // content_type is filled even though the map has no such entry, so code that needs the type must
  // read the field and not look it up in headers.
  EXPECT_EQ(high_type.headers.count("content-type"), 0u);
  EXPECT_EQ(high_type.content_type, "text/plain");
}

TEST_F(Executor, HeadersKeepTheOrderTheServerSentThem) {
  // The scripted peer writes these bytes exactly as given, which fixes the order and the spelling
  // of the names. The second cookie, in lower case and five lines later, has to join the first
  // one's entry and leave that entry in second place.
  ScriptedProxy origin(
      "HTTP/1.1 200 OK\r\nZ-Last: 1\r\nSet-Cookie: a=1\r\nContent-Type: text/plain\r\nA-First: 2\r\n"
      "set-cookie: b=2\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
  const ResponseInfo info = response(send(get(origin.url() + "/")));
  std::vector<std::string> names;
  for (const auto& [name, value] : info.headers) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"z-last", "set-cookie", "content-type", "a-first", "content-length",
                                             "connection"}));
  EXPECT_EQ(info.headers.at("set-cookie"), "a=1, b=2");
  // The text is parsed as ordered_json because plain nlohmann::json sorts its keys, which would
  // hide a lost order. "a-first" coming after "z-last" is what a sorted map could not produce.
  EXPECT_EQ(nlohmann::ordered_json::parse(to_json_text(info))["headers"].dump(),
            R"({"z-last":"1","set-cookie":"a=1, b=2","content-type":"text/plain","a-first":"2",)"
            R"("content-length":"2","connection":"close"})");
}

TEST_F(Executor, BodiesAreDecodedWithReplacementAndCompressionUndone) {
  const ResponseInfo invalid = response(send(get(server_.url("/invalid-utf8"))));
  // The text is now 12 bytes long: three ASCII characters and three replacement characters of 3
  // bytes each. The size stays at the 7 bytes that arrived, so the three replacements stand for 4
  // bad bytes.
  EXPECT_EQ(invalid.body, "ok\xEF\xBF\xBD\xEF\xBF\xBD-\xEF\xBF\xBD");
  EXPECT_EQ(invalid.size_bytes, 7u);

  // Compressed although nobody asked: shown decoded, counted as it arrived.
  const ResponseInfo gzip = response(send(get(server_.url("/gzip"))));
  EXPECT_EQ(gzip.headers.at("content-encoding"), "gzip");
  // Here the compressed form is the longer one: 29 bytes arrived for a text of 24. The size can
  // therefore not be worked out from the body, in either direction.
  EXPECT_EQ(gzip.size_bytes, 29u);
  EXPECT_EQ(gzip.body, "hello hello hello hello\n");
}

TEST_F(Executor, AnswersToTheCallersAcceptEncodingAreDecoded) {
  for (const std::string accepted : {"gzip", "br", "br;q=1.0, gzip;q=0.5"}) {
    auto args = get(server_.url("/echo"));
    // 4000 equal characters come back in the echo and compress to very little, which leaves plenty
    // of room for the size check below: a body of over 4000 bytes must have arrived in less than a
    // quarter of that.
    args.headers = {{"Accept-Encoding", accepted}, {"X-Padding", std::string(4000, 'p')}};
    const ResponseInfo info = response(send(args));
    // Has to stop the test when the header is absent, because the at() on the next line would
    // throw.
    ASSERT_TRUE(info.headers.count("content-encoding")) << accepted;
    // Cuts the offer down to its first coding: "br;q=1.0, gzip;q=0.5" ends at the semicolon and
    // gives "br". Plain "gzip" has neither separator, so the search gives npos and the whole
    // string is kept.
    EXPECT_EQ(info.headers.at("content-encoding"), accepted.substr(0, accepted.find_first_of(";,")));
    EXPECT_EQ(echoed(info, "Accept-Encoding"), std::vector<std::string>{accepted}) << "sent as typed";
    EXPECT_EQ(echoed(info, "X-Padding"), std::vector<std::string>{std::string(4000, 'p')});
    EXPECT_LT(info.size_bytes, info.body.size() / 4) << "sizeBytes counts the compressed bytes";
    EXPECT_EQ(info.content_type, "application/json");
  }
}

TEST_F(Executor, CodingsThatCannotBeUndoneLeaveTheBodyAsItArrived) {
  // The test above shows gzip and br being undone, so for these two it is the content that does
  // not fit the label. A failed decoding must hand over the raw bytes instead of failing the send,
  // and the header stays so that the user can see what was claimed.
  for (const std::string coding : {"compress", "gzip", "br"}) {
    const ResponseInfo info = response(send(get(server_.url("/coded?coding=" + coding + "&body=plain"))));
    EXPECT_EQ(info.body, "plain") << coding;
    EXPECT_EQ(info.headers.at("content-encoding"), coding);
  }
}

TEST_F(Executor, CancelWhileWaitingForTheHeadEndsTheSend) {
  auto args = get(server_.url("/gated"));
  args.request_id = "slow";
  // The callback holds a reference to this promise, so the test must not return before the answer
  // is in; the get() below sees to that.
  std::promise<SendResult> answered;
  executor().send(args, [&answered](SendResult result) { answered.set_value(std::move(result)); });
  while (server_.gated_hits() == 0) std::this_thread::sleep_for(5ms);
  // The hit count has shown that the request is at the server, so this cancels a send in flight.
  // Cancelling any sooner could take the path of a cancel that comes before its send, which has a
  // test of its own.
  registry_.cancel("slow");
  // The gate is still shut, so only the cancel can have ended the wait.
  EXPECT_EQ(error(answered.get_future().get()), "RequestCancelled");
  // Opened only after the result was read: with the gate open earlier, a normal answer could win
  // the race against the cancel.
  server_.open_gate();
}

TEST_F(Executor, CancelWhileTheBodyArrivesDoesNotStopIt) {
  auto args = get(server_.url("/gated-body"));
  args.request_id = "body";
  // Declared before the send and read before the test ends, as the callback writes to it by
  // reference.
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
  // The 4 extra bytes are the word "last", which is sent after the gate opens. Together with the
  // end of the text they prove that the body is complete, not cut off at the cancel.
  EXPECT_EQ(info.size_bytes, TestServer::kGatedBodyFirstPart + 4);
  EXPECT_TRUE(info.body.ends_with("last"));
}

// The page's cancel runs on the event loop and may come before the send's
// task has registered the id.
TEST_F(Executor, ACancelThatComesBeforeTheSendStopsItBeforeAnythingIsSent) {
  // Nothing is known under this id yet, so the registry has to remember the cancel until a send
  // with the same id turns up.
  registry_.cancel("early");
  auto args = get(server_.url("/text"));
  args.request_id = "early";
  args.method = "POST";
  args.log_request = true;
  EXPECT_EQ(error(send(args)), "RequestCancelled");
  EXPECT_EQ(server_.text_hits(), 0);
  // Stops the test if the log is empty, since back() on an empty container is undefined. A send
  // that was cancelled before it started still leaves one entry, with status 0 because no answer
  // exists.
  ASSERT_EQ(log().size(), 1u);
  EXPECT_EQ(log().back().error, "RequestCancelled");
  EXPECT_EQ(log().back().status, 0);
  // The early cancel was used up: the same id sends again.
  EXPECT_EQ(response(send(args)).status, 200);
  // One hit in all: the first send never arrived and the second did.
  EXPECT_EQ(server_.text_hits(), 1);
}

TEST_F(Executor, ACancelAfterItsSendEndedChangesNothing) {
  auto args = get(server_.url("/text"));
  args.request_id = "answered";
  EXPECT_EQ(response(send(args)).status, 200);
  // By now the id is finished. If this cancel were kept like an early one, the second send, which
  // uses the same id, would end as cancelled and the hit count would stay at 1.
  registry_.cancel("answered");
  EXPECT_EQ(response(send(args)).status, 200);
  EXPECT_EQ(server_.text_hits(), 2);
}

TEST_F(Executor, ARequestIdOverTheBoundIsRefusedBeforeAnythingIsSent) {
  auto args = get(server_.url("/text"));
  // One byte over the bound, 129 in all. The expected message spells the bound out as 128, so a
  // change of the constant must change this text too.
  args.request_id = std::string(kMaxRequestIdBytes + 1, 'x');
  args.log_request = true;
  EXPECT_EQ(error(send(args)), "Invalid request id: longer than 128 bytes");
  EXPECT_EQ(server_.text_hits(), 0);
  // Unlike a cancelled send or a bad URL, a refused id leaves no log entry even though logging was
  // asked for.
  EXPECT_TRUE(log().empty());
  // Now exactly 128 bytes, which is accepted: the bound itself is allowed.
  args.request_id.pop_back();
  EXPECT_EQ(response(send(args)).status, 200);
}

TEST_F(Executor, CancelOfAnUnknownIdChangesNothing) {
  registry_.cancel("nobody");
  EXPECT_EQ(response(send(get(server_.url("/echo")))).status, 200);
}

TEST_F(Executor, ClientFailuresBecomeNetworkErrors) {
  // Nothing listens on this port, so the connection is refused at once and the last case needs no
  // timeout.
  const int closed = free_port();
  struct Case {
    std::string url;
    HeaderList headers;
    std::string error;
  };
  // "builder error" marks input refused before connecting, "error sending request" a failure on
  // the wire. Spaces in a name are not trimmed but refused. A lone CR or LF in a value counts as
  // much as the pair, since it could begin a new header line. Messages about a value give only the
  // header's name, so the value does not leak into them; a bad name is quoted, with the bytes C3
  // A4 0D 22 written as \xC3\xA4\x0D\x22.
  const std::vector<Case> cases = {
      {"not a url", {}, "NetworkError: builder error: invalid URL: it does not start with a scheme such as http://"},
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

// libcurl reads a URL as a C string: a NUL would cut it and send the request
// to the part before it. Each case says what is wrong, and nothing arrives.
TEST_F(Executor, AUrlOrMethodThatCannotGoOutAsGivenIsRefusedBeforeAnythingIsSent) {
  using namespace std::string_literals;
  // A host the private-host rule counts as public, so the proxy would serve it.
  const std::string text = server_.public_url("/text");
  struct Case {
    std::string method;
    std::string url;
    std::string error;
  };
  // The s suffix matters for the strings with a NUL: a plain literal would end there, and the case
  // would silently test a correct URL or method. Only the first offending character is reported,
  // so "\r\n" gives \x0D.
  const std::vector<Case> cases = {
      {"GET", "", "NetworkError: builder error: empty URL"},
      {"GET", text + "\0.evil"s, "NetworkError: builder error: the URL contains the control character \\x00"},
      {"POST", text + "\r\nX-Injected: 1", "NetworkError: builder error: the URL contains the control character \\x0D"},
      {"GET", text + "\tx", "NetworkError: builder error: the URL contains the control character \\x09"},
      {"GET", text + "\x7F", "NetworkError: builder error: the URL contains the control character \\x7F"},
      {"GET", "http://" + std::string(1000, 'a') + "/x",
       "NetworkError: builder error: invalid URL: the host name is longer than 253 characters"},
      {"GET", "http://127.0.0.1:99999/x", "NetworkError: builder error: invalid URL: the port is not a number from 0 to 65535"},
      {"GET", "http://exa mple.com/", "NetworkError: builder error: invalid URL: bad host name"},
      {"POST\0GET"s, text, "NetworkError: builder error: the method contains the control character \\x00"},
      {"GET\r\nX: 1", text, "NetworkError: builder error: the method contains the control character \\x0D"},
  };
  // Neither the proxy nor, on a second attempt, the server gets it.
  ScriptedProxy proxy(502);
  // With a proxy set, there are two places where a request that slipped through could arrive, and
  // both are counted below.
  use_proxy(proxy.url());
  for (const auto& c : cases) {
    auto args = get(c.url);
    args.method = c.method;
    args.use_system_proxy = true;
    args.log_request = true;
    EXPECT_EQ(error(send(args)), c.error) << c.url;
    // The log gets the same text as the caller, so a refusal can be traced later even though
    // nothing was sent.
    EXPECT_EQ(log().back().error, c.error);
  }
  // Both counters are read once, after the whole table: a single request from any case would make
  // one of them differ from 0.
  EXPECT_EQ(proxy.requests(), 0);
  EXPECT_EQ(server_.text_hits(), 0);
}

// DNS carries a host in its ASCII (punycode) form, at most 253 characters
// without the root dot and 63 to a label: that form is what is measured,
// not the UTF-8 bytes of an international name. A host that is accepted
// reaches the proxy, which needs no name resolution to answer.
TEST_F(Executor, HostLengthsAreThoseOfTheNamesDnsForm) {
  // Puts a dot after each copy and then adds the end: the label "ab" twice with "test" gives
  // "ab.ab.test".
  auto repeated = [](const std::string& label, int count, const std::string& end) {
    std::string host;
    for (int i = 0; i < count; ++i) host += label + ".";
    return host + end;
  };
  // The 30 letters take 60 bytes in UTF-8 but 36 characters in DNS form, "xn--" and 32 more. Five
  // such labels with their dots and "test" come to 5 * 37 + 4 = 189, well under the limit.
  std::string thirty_u;
  for (int i = 0; i < 30; ++i) thirty_u += "\xC3\xBC";  // ü
  const std::string a63(63, 'a');
  const std::string name253 = repeated(a63, 3, std::string(61, 'b'));  // 3 * 64 + 61
  const std::string too_long = "NetworkError: builder error: invalid URL: the host name is longer than 253 characters";
  const std::string long_label =
      "NetworkError: builder error: invalid URL: a part of the host name is longer than 63 characters";
  struct Case {
    std::string name;
    std::string host;
    std::string error;  // empty: sent
  };
  // A "c" in front of name253 makes the name 254 long and its first label 64, so both limits are
  // broken; too_long is expected, which means the whole name is measured before its parts. The
  // root dot adds nothing to the count in either direction. In the upper case name, substr(2)
  // drops the first two-byte letter so that the label still has 30.
  const std::vector<Case> cases = {
      {"five labels of 30 u-umlauts: 310 UTF-8 bytes, 189 in DNS form", repeated(thirty_u, 5, "test"), ""},
      {"253 characters", name253, ""},
      {"253 characters and the root dot", name253 + ".", ""},
      {"a 63-character label", a63 + ".example", ""},
      {"upper case international name", repeated("\xC3\x9C" + thirty_u.substr(2), 2, "Test"), ""},
      {"254 characters", "c" + name253, too_long},
      {"254 characters and the root dot", "c" + name253 + ".", too_long},
      {"seven labels of 30 u-umlauts: 266 in DNS form", repeated(thirty_u, 7, "test"), too_long},
      {"a 64-character label", std::string(64, 'a') + ".example", long_label},
      {"an international label of 64 characters in DNS form", thirty_u + thirty_u + ".test", long_label},
  };
  ScriptedProxy proxy(200);
  use_proxy(proxy.url());
  int sent = 0;
  for (const auto& c : cases) {
    auto args = get("http://" + c.host + "/path");
    args.use_system_proxy = true;
    const SendResult result = send(args);
    if (c.error.empty()) {
      // For a send that succeeded, error() gives "answered" and the status, so this line checks
      // that the proxy's 200 came back.
      EXPECT_EQ(error(result), "answered 200") << c.name;
      ++sent;
    } else {
      EXPECT_EQ(error(result), c.error) << c.name;
    }
    // Checked after each case: an accepted host adds one request and a refused one adds none, so a
    // failure points at the host that caused it.
    EXPECT_EQ(proxy.requests(), sent) << c.name;
  }
}

TEST_F(Executor, AReplyThatIsNoHttpFailsTheSendNotTheBuild) {
  ScriptedProxy peer(std::string("garbage without a status line\r\n\r\n"));
  const std::string url = peer.url() + "/x";
  // The request was well formed and had already gone out when the bad reply came, so the message
  // must not be the "builder error" kept for bad input.
  EXPECT_EQ(error(send(get(url))), "NetworkError: error sending request for url (" + url + ")");
}

TEST_F(Executor, LibcurlsReasonForAFailureGoesToStandardErrorOnce) {
  const std::string url = "http://127.0.0.1:" + std::to_string(free_port()) + "/x?token=secret";
  ::testing::internal::CaptureStderr();
  // Runs between the start and the end of the capture, so whatever the client prints during the
  // exchange ends up in logged.
  const std::string answer = error(send(get(url)));
  const std::string logged = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, "NetworkError: error sending request for url (" + url + ")");
  EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
  EXPECT_NE(logged.find("vorq: HTTP exchange failed: "), std::string::npos) << logged;
  EXPECT_NE(logged.find("127.0.0.1"), std::string::npos) << "libcurl's own text: " << logged;
  // The query is shown to the caller, who typed it, but must not reach standard error, where it
  // could end up in a stored log.
  EXPECT_EQ(logged.find("secret"), std::string::npos) << logged;
}

TEST_F(Executor, NoExpectHeaderEvenForBodiesThatWouldGetOne) {
  // libcurl asks for "100 Continue" before a large body unless told not to.
  const std::string large(2 * 1024 * 1024, 'x');
  // Has to outlive the sends below, because the form names its file by path and the destructor
  // deletes the directory.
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
  // The form takes the same 2 MiB from the file, so all three requests have a large body, each
  // built in a different way.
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
  // Both this header and the body below have to give way to the form. The upper case spelling
  // checks that the caller's header is found whatever its case; if it stayed, the server would not
  // learn the boundary.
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
  // Parts are told apart by name, so this test does not depend on their order.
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
  // An empty list is not the same as no list: the optional holds a value, and that alone decides
  // that a form is sent.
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
  // A path of spaces has a value but is treated like a missing one, so it does not get as far as
  // the attempt to open a file.
  EXPECT_EQ(error(send(args)), "Multipart file path is missing");
  args.multipart_parts = std::vector<MultipartPartPayload>{
      {"file", "f", std::nullopt, std::string("/no/such/file"), std::nullopt}};
  EXPECT_EQ(error(send(args)), "Read file failed (/no/such/file): No such file or directory (os error 2)");
  EXPECT_EQ(server_.gated_hits(), 0);
}

TEST_F(Executor, RedirectsAreFollowedUpToTenInARow) {
  // The number counts down with each hop: 10 redirects lead from /redirect/10 to the final text.
  // From /redirect/11 the tenth hop ends at /redirect/1, whose answer would be the eleventh
  // redirect, so that URL is the one in the error.
  EXPECT_EQ(response(send(get(server_.url("/redirect/10")))).body, "arrived");
  EXPECT_EQ(error(send(get(server_.url("/redirect/11")))),
            "NetworkError: error following redirect for url (" + server_.url("/redirect/1") + ")");
  // Compares just the first 38 characters, the fixed part of the message. A redirect to another
  // scheme fails as a redirect, not as a builder error like the same URL given directly.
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
    // Compares counts, so a kept header must arrive exactly once. X-Other below shows that the
    // others survive a change of host.
    EXPECT_EQ(echoed(info, "Authorization").size(), kept) << target;
    EXPECT_EQ(echoed(info, "Cookie").size(), kept) << target;
    EXPECT_EQ(echoed(info, "X-Other").size(), 1u) << target;
  }
}

TEST_F(Executor, RedirectsChangeTheMethodAndDropTheBodyByTheHttpRules) {
  struct Case {
    std::string method;
    int status;
    std::string arrives_as;  // the body and its headers stay unless the method changes
  };
  // A 303 turns each method here into GET, 301 and 302 do so for POST alone, and 307 and 308
  // change nothing. So PUT after a 302 arrives as PUT with "payload", while PUT after a 303
  // arrives as GET with an empty body.
  const std::vector<Case> cases = {
      {"POST", 301, "GET"},      {"POST", 302, "GET"},     {"POST", 303, "GET"},    {"POST", 307, "POST"},
      {"POST", 308, "POST"},     {"PUT", 303, "GET"},      {"PUT", 302, "PUT"},     {"PUT", 308, "PUT"},
      {"PATCH", 302, "PATCH"},   {"PATCH", 303, "GET"},    {"PATCH", 307, "PATCH"}, {"DELETE", 303, "GET"},
      {"DELETE", 301, "DELETE"}, {"OPTIONS", 303, "GET"},
  };
  for (const Case& item : cases) {
    auto args = get(server_.url("/redirect-with/" + std::to_string(item.status)));
    args.method = item.method;
    args.body = "payload";
    args.headers = {{"Content-Type", "application/json"}, {"Content-Language", "en"}, {"X-Other", "stays"}};
    const ResponseInfo info = response(send(args));
    const std::string label = item.method + " " + std::to_string(item.status);
    const auto echo = nlohmann::json::parse(info.body);
    EXPECT_EQ(echo["method"], item.arrives_as) << label;
    // The body's fate follows from the method: a changed method means that the body and the three
    // headers describing it are gone. Not even a Content-Length of 0 may remain.
    const bool keeps_body = item.arrives_as == item.method;
    EXPECT_EQ(echo["body"], keeps_body ? "payload" : "") << label;
    EXPECT_EQ(echoed(info, "Content-Type").size(), keeps_body ? 1u : 0u) << label;
    EXPECT_EQ(echoed(info, "Content-Language").size(), keeps_body ? 1u : 0u) << label;
    EXPECT_EQ(echoed(info, "Content-Length").size(), keeps_body ? 1u : 0u) << label;
    EXPECT_EQ(echoed(info, "X-Other"), std::vector<std::string>{"stays"}) << label;
  }
}

TEST_F(Executor, AFormFollowsA307WholeAndBecomesAGetOnA303) {
  TempDir dir;
  const auto file = dir.path() / "f.bin";
  std::ofstream(file) << "file bytes";
  const std::vector<MultipartPartPayload> parts = {{"text", "name", std::string("value"), std::nullopt, std::nullopt},
                                                   {"file", "upload", std::nullopt, file.string(), std::string("f.bin")}};
  // The form has to be sent a second time, to the new address, so the parts and the file's content
  // must still be available after the first request.
  auto kept = get(server_.url("/redirect-with/307?to=/multipart"));
  kept.method = "POST";
  kept.multipart_parts = parts;
  const auto form = nlohmann::json::parse(response(send(kept)).body);
  EXPECT_EQ(form["contentType"].get<std::string>().rfind("multipart/form-data; boundary=", 0), 0u);
  ASSERT_EQ(form["parts"].size(), 2u);

  auto dropped = get(server_.url("/redirect-with/303"));
  dropped.method = "POST";
  dropped.multipart_parts = parts;
  const ResponseInfo info = response(send(dropped));
  EXPECT_EQ(nlohmann::json::parse(info.body)["method"], "GET");
  // The form's type carries its boundary and would make no sense on a GET without a body, so it
  // has to go with the form.
  EXPECT_TRUE(echoed(info, "Content-Type").empty());
}

TEST_F(Executor, OnlyTheFiveRedirectStatusesAreFollowed) {
  // This answer has a Location header as well, so it is the status alone that keeps it from being
  // followed: it is returned to the caller as it is.
  const ResponseInfo info = response(send(get(server_.url("/redirect-with/300"))));
  EXPECT_EQ(info.status, 300);
  EXPECT_EQ(info.headers.at("location"), "/echo");
}

TEST_F(Executor, ARequestThatMayChangeDataIsNeverSentTwice) {
  // The server drops the connection after reading anything but a GET; a
  // reused connection that dies that way makes libcurl send again unless
  // the request has a connection of its own.
  DroppingServer server;
  for (const std::string method : {"POST", "PUT", "PATCH", "DELETE"}) {
    // Needed anew in each round, since the request that follows ends with a dropped connection.
    // Without an idle connection there would be nothing to reuse, and the test would pass without
    // proving anything.
    ASSERT_EQ(response(send(get(server.url("/warm")))).status, 200) << "leaves an open connection to reuse";
    auto args = get(server.url("/apply"));
    args.method = method;
    args.body = "once";
    EXPECT_EQ(error(send(args)).substr(0, 35), "NetworkError: error sending request") << method;
    // The caller sees one error either way; only the server's count can show that a second copy
    // was sent.
    EXPECT_EQ(server.arrivals(method), 1) << method;
  }
}

TEST_F(Executor, SelfSignedCertificatesAreRefused) {
  TestServer tls(true);
  // The message is the same as for a refused connection: the answer to the caller does not name
  // the certificate as the reason.
  EXPECT_EQ(error(send(get(tls.url("/echo")))), "NetworkError: error sending request for url (" + tls.url("/echo") + ")");
}

TEST_F(Executor, ABodyStillArrivingAfterTwentySecondsFails) {
  // The body would take 21 seconds, so this test runs for about 20. The text has no "NetworkError"
  // in front, which sets a failure in the body apart from one before the head arrived.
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

  // A copy taken after both sends; the cancelled send further down does not show up in it, so its
  // entry is read from log() again.
  const auto records = log();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].method, "patch");  // as passed; the log upper-cases it
  EXPECT_EQ(records[0].status, 200);
  EXPECT_EQ(records[0].status_text, "OK");
  EXPECT_GT(records[0].size_bytes, 0u);
  EXPECT_FALSE(records[0].error);
  EXPECT_EQ(records[1].url, "not a url");
  // Status 0 and size 0 stand for "no answer", here because the URL was refused before connecting.
  EXPECT_EQ(records[1].status, 0);
  EXPECT_EQ(records[1].size_bytes, 0u);
  EXPECT_FALSE(records[1].via_proxy);
  EXPECT_EQ(records[1].error, "NetworkError: builder error: invalid URL: it does not start with a scheme such as http://");

  auto cancelled = get(server_.url("/gated"));
  cancelled.request_id = "c";
  cancelled.log_request = true;
  std::promise<SendResult> done;
  executor().send(cancelled, [&done](SendResult result) { done.set_value(std::move(result)); });
  while (server_.gated_hits() == 0) std::this_thread::sleep_for(5ms);
  registry_.cancel("c");
  EXPECT_EQ(error(done.get_future().get()), "RequestCancelled");
  // Read right after the callback's result, without any further wait, so the entry has to be in
  // the log before the callback is called.
  EXPECT_EQ(log().back().error, "RequestCancelled");
  EXPECT_EQ(log().back().status, 0);
}

}  // namespace
}  // namespace vorq::http::testing
