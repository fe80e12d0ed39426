/*
 * Runs an httplib server on its own thread and gives each path a fixed behaviour that client tests
 * can ask for. The constructor registers the routes, binds a free port and waits until the server
 * is running, so a finished object can be used at once. Handlers run on pool threads and share
 * atomic hit counters with the test, plus two flags under one mutex and condition variable: one
 * for the open gate, one for a body that has started. The destructor opens the gate before it
 * stops the server and joins the thread.
 */
#include "test_server.h"

#include <httplib.h>

#include <chrono>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "loopback.h"

namespace vorq::http::testing {

namespace {

using namespace std::chrono_literals;

// gzip of "hello hello hello hello\n".
const std::string kGzipBody(
    "\x1f\x8b\x08\x00\x00\x00\x00\x00\x02\x03\xcb\x48\xcd\xc9\xc9\x57\xc8\x40\x27\xb9\x00\x00\x88\x59\x0b\x18\x00\x00\x00",
    29);

// The fallback applies only when the parameter is absent; text that is not a number gives 0, as
// atoi does.
int int_param(const httplib::Request& request, const char* name, int fallback) {
  return request.has_param(name) ? std::atoi(request.get_param_value(name).c_str()) : fallback;
}

// Headers are returned as an array of [name, value] pairs, because a header may occur more than
// once and a JSON object would keep one value per name. The body must be UTF-8, since dump()
// throws on other bytes.
void echo(const httplib::Request& request, httplib::Response& response) {
  nlohmann::json headers = nlohmann::json::array();
  for (const auto& [name, value] : request.headers) headers.push_back({name, value});
  nlohmann::json json = {{"method", request.method}, {"headers", headers}, {"body", request.body}};
  response.set_content(json.dump(), "application/json");
}

// httplib keeps the parts in a multimap by name, so they are listed in name order, not in the
// order they were sent.
void multipart(const httplib::Request& request, httplib::Response& response) {
  nlohmann::json parts = nlohmann::json::array();
  for (const auto& [name, file] : request.files) {
    parts.push_back({{"name", file.name}, {"filename", file.filename}, {"contentType", file.content_type},
                     {"content", file.content}});
  }
  nlohmann::json json = {{"contentType", request.get_header_value("Content-Type")}, {"parts", parts}};
  response.set_content(json.dump(), "application/json");
}

// Writes key.pem and cert.pem into `dir`.
void make_self_signed_certificate(const std::filesystem::path& dir) {
  // The quotes keep a directory with spaces in one piece for the shell. With -nodes the key has no
  // passphrase, so the server can load it unattended. The output is discarded, which leaves the
  // exit status as the only sign of failure.
  const std::string command = "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 -keyout '" +
                              dir.string() + "/key.pem' -out '" + dir.string() + "/cert.pem' >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a certificate");
}

}  // namespace

TestServer::TestServer(bool tls) : tls_(tls) {
  if (tls_) {
    // The directory belongs to the member, which is declared before server_ and so outlives it.
    // Without TLS it is never created.
    const std::filesystem::path& dir = cert_dir_.emplace().path();
    make_self_signed_certificate(dir);
    server_ = std::make_unique<httplib::SSLServer>((dir / "cert.pem").c_str(), (dir / "key.pem").c_str());
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  // Gated and sleeping handlers block their thread, and a kept-alive connection holds one too, so
  // the pool is large enough for many at once. httplib takes ownership of the pointer.
  server_->new_task_queue = [] { return new httplib::ThreadPool(64); };
  // Idle connections of long-lived clients must not hold up stop().
  server_->set_keep_alive_timeout(1);
  // Routes are added before the listening thread starts, because that side reads the route tables
  // without a lock.
  add_routes();
  port_ = server_->bind_to_any_port("127.0.0.1");
  // The port is already known from the bind, so url() works as soon as the constructor returns.
  // The loop that follows holds the constructor back until the server runs, so that a stop() soon
  // afterwards meets a running server.
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  while (!server_->is_running()) std::this_thread::sleep_for(1ms);
}

TestServer::~TestServer() {
  // A handler waiting at the gate would otherwise keep its pool thread busy for up to 15 seconds,
  // and the join below waits for the pool to finish.
  open_gate();
  server_->stop();
  thread_.join();
}

std::string TestServer::url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::string TestServer::public_url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://[::ffff:127.0.0.1]:" + std::to_string(port_) + path;
}

void TestServer::open_gate() {
  {
    // Setting the flag under the mutex means a waiter cannot check it, find it false and then miss
    // the notification. Nothing sets it back, so one call opens the gate for the rest of the
    // server's life.
    std::lock_guard lock(gate_mutex_);
    gate_open_ = true;
  }
  gate_changed_.notify_all();
}

// The wait ends after 15 seconds even with the gate shut, and the handler then answers as if it
// had opened. This keeps a failed test from hanging.
void TestServer::wait_for_gate() {
  std::unique_lock lock(gate_mutex_);
  gate_changed_.wait_for(lock, 15s, [this] { return gate_open_; });
}

// Shares the mutex and condition variable with the gate, so each wait checks its own flag. The
// caller is not told when the 15 seconds ran out first.
void TestServer::wait_for_body_start() {
  std::unique_lock lock(gate_mutex_);
  gate_changed_.wait_for(lock, 15s, [this] { return body_started_; });
}

void TestServer::add_routes() {
  httplib::Server& s = *server_;
  s.Get("/echo", echo);
  s.Post("/echo", echo);
  s.Put("/echo", echo);
  s.Patch("/echo", echo);
  s.Delete("/echo", echo);
  s.Options("/echo", echo);
  s.Post("/multipart", multipart);
  const auto redirect_with = [](const httplib::Request& request, httplib::Response& response) {
    const std::string to = request.has_param("to") ? request.get_param_value("to") : "/echo";
    // The status comes from the path: /redirect-with/307?to=/echo answers 307 with Location /echo.
    response.set_redirect(to, std::stoi(request.matches[1]));
  };
  const char* redirect_path = R"(/redirect-with/(\d+))";
  s.Get(redirect_path, redirect_with);
  s.Post(redirect_path, redirect_with);
  s.Put(redirect_path, redirect_with);
  s.Patch(redirect_path, redirect_with);
  s.Delete(redirect_path, redirect_with);
  s.Options(redirect_path, redirect_with);
  s.Get("/coded", [](const httplib::Request& request, httplib::Response& response) {
    response.set_header("Content-Encoding", request.get_param_value("coding"));
    // An image type, which the server never compresses itself.
    response.set_content(request.get_param_value("body"), "image/x-test");
  });
  // Taking a ContentReader stops httplib from parsing the body, so even a multipart form arrives
  // with its boundaries intact. The callback gets the body in pieces and returns true to ask for
  // more.
  s.Post("/raw", [](const httplib::Request& request, httplib::Response& response, const httplib::ContentReader& read) {
    std::string body;
    read([&body](const char* data, size_t length) {
      body.append(data, length);
      return true;
    });
    nlohmann::json json = {{"contentType", request.get_header_value("Content-Type")}, {"body", body}};
    response.set_content(json.dump(), "application/json");
  });
  s.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    response.status = std::stoi(request.matches[1]);
    // These statuses carry no body; sending one would break the connection's next answer.
    if (response.status != 204 && response.status != 304) response.set_content("s", "text/plain");
  });
  s.Get("/cookies", [](const httplib::Request&, httplib::Response& response) {
    // set_header adds a value and does not replace an earlier one, so both cookies are sent.
    response.set_header("Set-Cookie", "a=1");
    response.set_header("Set-Cookie", "b=2");
    response.set_content("c", "text/plain");
  });
  s.Get("/high-byte", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("X-Name", "caf\xc3\xa9");
    response.set_header("X-Plain", "plain");
    response.set_content("h", "text/html");
  });
  s.Get("/high-byte-type", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("h", "text/html; name=caf\xc3\xa9");
  });
  s.Get("/invalid-utf8", [](const httplib::Request&, httplib::Response& response) {
    // The bytes FF and FE never occur in UTF-8, and E2 82 begins a three-byte character that is
    // cut short. These are two different ways for decoding to fail.
    response.set_content(std::string("ok\xff\xfe-\xe2\x82", 7), "text/plain");
  });
  s.Get("/gzip", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Encoding", "gzip");
    response.set_content(kGzipBody, "text/plain");
  });
  s.Get("/slow-head", [](const httplib::Request& request, httplib::Response& response) {
    std::this_thread::sleep_for(std::chrono::milliseconds(int_param(request, "ms", 1000)));
    response.set_content("late", "text/plain");
  });
  s.Get("/slow-body", [](const httplib::Request& request, httplib::Response& response) {
    const int ms = int_param(request, "ms", 1000);
    // httplib calls the provider again and again until sink.done(), so `step` has to live in the
    // lambda, which is mutable for that reason. The first call writes at once and the second
    // sleeps first; the client reads "first-last".
    response.set_chunked_content_provider("text/plain", [ms, step = 0](size_t, httplib::DataSink& sink) mutable {
      if (step++ == 0) {
        sink.write("first-", 6);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        sink.write("last", 4);
        sink.done();
      }
      return true;
    });
  });
  s.Get("/trickle", [](const httplib::Request& request, httplib::Response& response) {
    const int ms = int_param(request, "ms", 100);
    const int pieces = int_param(request, "pieces", 10);
    response.set_chunked_content_provider("text/plain", [ms, pieces, sent = 0](size_t, httplib::DataSink& sink) mutable {
      // The pause comes before every piece but the first, and the end follows without one: with
      // ms=100 and pieces=3 the bytes go out at about 0, 100 and 200 ms.
      if (sent == pieces) {
        sink.done();
        return true;
      }
      if (sent++ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      sink.write("t", 1);
      return true;
    });
  });
  s.Get(R"(/redirect/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
    // Counts down through the path: /redirect/2 leads to /redirect/1, then to /redirect/0, which
    // answers "arrived" after two redirects.
    const int left = std::stoi(request.matches[1]);
    if (left == 0) return response.set_content("arrived", "text/plain");
    response.set_redirect("/redirect/" + std::to_string(left - 1));
  });
  s.Get("/redirect-to", [](const httplib::Request& request, httplib::Response& response) {
    response.set_redirect(request.get_param_value("url"));
  });
  s.Get("/sized", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(std::string(static_cast<size_t>(int_param(request, "bytes", 0)), 'a'), "text/plain");
  });
  s.Get("/chunked", [](const httplib::Request& request, httplib::Response& response) {
    const auto bytes = static_cast<size_t>(int_param(request, "bytes", 0));
    // The provider gives no length in advance, so the client learns the size only at the end, even
    // though all bytes go out in one call.
    response.set_chunked_content_provider("text/plain", [bytes](size_t, httplib::DataSink& sink) {
      const std::string body(bytes, 'a');
      sink.write(body.data(), body.size());
      sink.done();
      return true;
    });
  });
  s.Get("/gated", [this](const httplib::Request&, httplib::Response& response) {
    // Counted before the wait, so a test that sees the count rise knows the request has arrived
    // and that no head has been sent while the gate is shut.
    ++gated_hits_;
    wait_for_gate();
    response.set_content("opened", "text/plain");
  });
  s.Get("/gated-body", [this](const httplib::Request&, httplib::Response& response) {
    ++gated_hits_;
    // The provider runs after the handler has returned, which is why the head can go out while the
    // end of the body still waits for the gate.
    response.set_chunked_content_provider("text/plain", [this, step = 0](size_t, httplib::DataSink& sink) mutable {
      if (step++ == 0) {
        const std::string first(kGatedBodyFirstPart, 'f');
        sink.write(first.data(), first.size());
        {
          // Set only after the large write has returned, so wait_for_body_start() cannot report a
          // start too early. The lock is released before the waiters are woken.
          std::lock_guard lock(gate_mutex_);
          body_started_ = true;
        }
        gate_changed_.notify_all();
      } else {
        wait_for_gate();
        sink.write("last", 4);
        sink.done();
      }
      return true;
    });
  });
  // One handler serves GET and POST, so text_hits() counts both. A missing body parameter gives an
  // empty answer.
  const auto text = [this](const httplib::Request& request, httplib::Response& response) {
    ++text_hits_;
    response.status = int_param(request, "status", 200);
    response.set_content(request.get_param_value("body"), "text/plain");
  };
  s.Get("/text", text);
  s.Post("/text", text);
}

}  // namespace vorq::http::testing
