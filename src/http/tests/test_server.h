#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "loopback.h"

namespace httplib {
class Server;
}

namespace vorq::http::testing {

// An HTTP server on a free loopback port whose paths choose its behaviour:
//   /echo                 method, headers and body back as JSON
//   /status/<code>        that status, body "s" (none for 204 and 304)
//   /cookies              two Set-Cookie headers
//   /high-byte            a header value with a byte above 0x7E
//   /high-byte-type       the same in Content-Type
//   /invalid-utf8         a body that is not UTF-8
//   /gzip                 a gzip-compressed body, Content-Encoding gzip
//   /coded?coding=C&body=B  B as it is, labelled Content-Encoding C
//   (a request with Accept-Encoding gzip or br gets a compressed answer
//   from the routes that answer text or JSON)
//   /slow-head?ms=N       the head after N ms
//   /slow-body?ms=N       the head at once, the body's end after N ms
//   /trickle?ms=N&pieces=P  P bytes, one every N ms, chunked
//   /redirect/<n>         n redirects, then 200 "arrived"
//   /redirect-to?url=U    one redirect to U
//   /redirect-with/<code>?to=P  any method: a redirect with that status to
//                         path P (default /echo)
//   /multipart            the received form as JSON
//   /raw                  POST: the content type and the raw body as JSON
//   /sized?bytes=N        N bytes of "a" with Content-Length
//   /chunked?bytes=N      N bytes of "a", chunked
//   /text?body=T&status=S GET or POST: T as text/plain with status S
//                         (default 200)
//   /gated                the head only once open_gate() is called
//   /gated-body           the head and kGatedBodyFirstPart bytes at once, "last"
//                         after open_gate()
// With `tls`, it serves HTTPS with a fresh self-signed certificate.
class TestServer {
 public:
  explicit TestServer(bool tls = false);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  int port() const { return port_; }
  // A URL on 127.0.0.1.
  std::string url(const std::string& path) const;
  // A URL whose host the private-host rule counts as public although it is
  // loopback (an IPv4-mapped IPv6 address), so the proxy path really runs.
  std::string public_url(const std::string& path) const;
  // Requests served so far under /text.
  int text_hits() const { return text_hits_.load(); }
  // Requests that reached /gated or /gated-body.
  int gated_hits() const { return gated_hits_.load(); }
  // Lets every gated answer go on, now and later.
  void open_gate();
  // More than loopback sockets buffer: once the server has written it, the
  // client has the head and is reading the body.
  static constexpr std::size_t kGatedBodyFirstPart = 16 * 1024 * 1024;

  // Waits until /gated-body has written its head and first part.
  void wait_for_body_start();

 private:
  void add_routes();

  bool tls_;
  std::optional<TempDir> cert_dir_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = 0;
  std::atomic<int> text_hits_{0};
  std::atomic<int> gated_hits_{0};
  std::mutex gate_mutex_;
  std::condition_variable gate_changed_;
  bool gate_open_ = false;
  bool body_started_ = false;
  void wait_for_gate();
  std::thread thread_;
};

}  // namespace vorq::http::testing
