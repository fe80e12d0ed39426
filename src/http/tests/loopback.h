#pragma once

#include <sys/types.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Helpers for tests that meet real peers on loopback: free ports, child
// processes (proxies) and a scripted proxy that misbehaves on purpose.
namespace vorq::http::testing {

// A port on 127.0.0.1 that was free a moment ago.
int free_port();

// Waits until something accepts connections on 127.0.0.1:port; false after
// `seconds` without.
bool wait_for_port(int port, int seconds = 10);

// A fresh directory under the temporary directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// A child process, stopped (SIGTERM, then SIGKILL) and reaped when the
// object goes. Its output goes to `log`.
class ChildProcess {
 public:
  ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

 private:
  pid_t pid_ = -1;
};

// tinyproxy (HTTP proxy) on a free loopback port.
class TinyProxy {
 public:
  TinyProxy();
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

 private:
  TempDir dir_;
  int port_;
  std::unique_ptr<ChildProcess> process_;
};

// microsocks (SOCKS5 proxy) on a free loopback port.
class MicroSocks {
 public:
  MicroSocks();
  std::string url() const { return "socks5://127.0.0.1:" + std::to_string(port_); }

 private:
  TempDir dir_;
  int port_;
  std::unique_ptr<ChildProcess> process_;
};

// A proxy that never forwards: it answers every request with a fixed
// status, or drops the connection when the status is 0. Given raw bytes, it
// answers those instead, as a server whose reply may be no HTTP at all.
class ScriptedProxy {
 public:
  explicit ScriptedProxy(int status);
  explicit ScriptedProxy(std::string raw_answer);
  ~ScriptedProxy();
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  int requests() const { return requests_.load(); }

 private:
  void serve();

  std::string answer_;  // empty: drop the connection
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::atomic<int> requests_{0};
  std::thread thread_;
};

// A server that keeps connections open between answers (so a client can
// reuse them), answers GET with 200 "ok", and drops the connection once it
// has read any other request, as a server that dies after the request went
// out. Counts the requests of each method that arrived.
class DroppingServer {
 public:
  DroppingServer();
  ~DroppingServer();
  std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int arrivals(const std::string& method) const;

 private:
  void serve();
  void serve_connection(int client);

  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::map<std::string, int> arrivals_;
  std::vector<std::thread> connections_;
  std::thread thread_;
};

}  // namespace vorq::http::testing
