/*
 * Provides the local peers that HTTP tests talk to: proxies run as child processes, and small
 * socket servers run on threads of their own. A child is started on a port from free_port() and
 * its constructor returns only once wait_for_port() has connected to it. A socket server binds and
 * listens first and starts its accepting thread last. Its destructor works backwards: it sets
 * stopping_, joins the threads, which poll in steps of 20 ms to notice the flag, and only then
 * closes the listener.
 */
#include "loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <stdexcept>

extern char** environ;

namespace vorq::http::testing {

namespace {

sockaddr_in loopback_address(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname() reads the choice back. The socket is
// closed again, so the port is not reserved: connections to it are refused until something listens
// there.
int free_port() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = loopback_address(0);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

bool wait_for_port(int port, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // A new socket for each try, since one whose connect has failed cannot be relied on for
    // another. The successful try also reaches the server, as a connection that closes without
    // sending anything.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = loopback_address(port);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    if (connected) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

TempDir::TempDir() {
  // mkdtemp() replaces the six X in place, so it needs a string of its own that can be written to.
  std::string pattern = (std::filesystem::temp_directory_path() / "vorq-http-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // Taking the error code keeps remove_all from throwing, which in a destructor would end the
  // program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& log) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Must come after the open: it makes standard error a copy of whatever descriptor 1 is at that
  // moment, which by then is the log.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> args;
  for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  // The list must end in a null pointer. The others point into argv's strings, which live until
  // the spawn has returned.
  args.push_back(nullptr);
  const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed != 0) throw std::runtime_error("cannot start " + argv[0]);
}

ChildProcess::~ChildProcess() {
  // A pid of 0 or below would make kill() signal a whole group of processes.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGTERM);
  // Allows 100 * 10 ms, about a second, for an orderly exit before SIGKILL. Either way waitpid()
  // collects the child, so no zombie is left.
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(pid_, nullptr, WNOHANG) == pid_) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

TinyProxy::TinyProxy() : port_(free_port()) {
  const auto config = dir_.path() / "tinyproxy.conf";
  // The temporary stream closes at the end of the statement, so the settings are in the file
  // before the child reads them.
  std::ofstream(config) << "Port " << port_ << "\nListen 127.0.0.1\nAllow 127.0.0.1\nAllow ::1\n"
                        << "Allow ::ffff:127.0.0.1\nTimeout 30\nLogLevel Error\nMaxClients 50\n";
  process_ = std::make_unique<ChildProcess>(std::vector<std::string>{"tinyproxy", "-d", "-c", config.string()},
                                            dir_.path() / "tinyproxy.log");
  // If this throws, process_ is already built, and its destructor stops the child.
  if (!wait_for_port(port_)) throw std::runtime_error("tinyproxy did not start");
}

MicroSocks::MicroSocks() : port_(free_port()) {
  process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{"microsocks", "-i", "127.0.0.1", "-p", std::to_string(port_)},
      dir_.path() / "microsocks.log");
  if (!wait_for_port(port_)) throw std::runtime_error("microsocks did not start");
}

// Status 0 gives an empty answer, which makes serve() hang up without a reply. The length of 7 is
// that of "proxied".
ScriptedProxy::ScriptedProxy(int status)
    : ScriptedProxy(status == 0 ? std::string()
                                : "HTTP/1.1 " + std::to_string(status) +
                                      " Scripted\r\nContent-Length: 7\r\nConnection: close\r\n\r\nproxied") {}

ScriptedProxy::ScriptedProxy(std::string raw_answer) : answer_(std::move(raw_answer)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback_address(0);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  ::listen(listener_, 64);
  thread_ = std::thread([this] { serve(); });
}

ScriptedProxy::~ScriptedProxy() {
  // The thread must be gone before the listener closes, or it could poll a descriptor number that
  // has been given to something else.
  stopping_ = true;
  thread_.join();
  ::close(listener_);
}

void ScriptedProxy::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    if (client < 0) continue;
    // Read the request head before answering, as a real proxy would.
    std::string head;
    char buffer[4096];
    while (head.find("\r\n\r\n") == std::string::npos) {
      pollfd readable{client, POLLIN, 0};
      // After two seconds of silence the wait ends, and the request is counted and answered with
      // what has arrived.
      if (::poll(&readable, 1, 2000) <= 0) break;
      const ssize_t count = ::read(client, buffer, sizeof buffer);
      if (count <= 0) break;
      head.append(buffer, static_cast<std::size_t>(count));
    }
    // Counted before the answer is written, so a client that has its reply will find itself in the
    // count.
    ++requests_;
    if (!answer_.empty()) (void)::write(client, answer_.data(), answer_.size());
    ::close(client);
  }
}

DroppingServer::DroppingServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = loopback_address(0);
  ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  ::listen(listener_, 64);
  thread_ = std::thread([this] { serve(); });
}

DroppingServer::~DroppingServer() {
  stopping_ = true;
  thread_.join();
  // Joined after thread_, because serve() adds to this list until it ends.
  for (std::thread& connection : connections_) connection.join();
  ::close(listener_);
}

int DroppingServer::arrivals(const std::string& method) const {
  std::lock_guard lock(mutex_);
  const auto found = arrivals_.find(method);
  return found == arrivals_.end() ? 0 : found->second;
}

void DroppingServer::serve() {
  while (!stopping_) {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20) <= 0) continue;
    const int client = ::accept(listener_, nullptr, nullptr);
    // A thread for each connection, since one that stays open for reuse would otherwise block the
    // next client.
    if (client >= 0) connections_.emplace_back([this, client] { serve_connection(client); });
  }
}

void DroppingServer::serve_connection(int client) {
  std::string received;
  char buffer[4096];
  while (!stopping_) {
    const std::size_t head_end = received.find("\r\n\r\n");
    if (head_end == std::string::npos) {
      pollfd readable{client, POLLIN, 0};
      // Only a timeout goes round again; a hangup or an error falls through to read(), which then
      // ends the loop.
      if (::poll(&readable, 1, 20) == 0) continue;
      const ssize_t count = ::read(client, buffer, sizeof buffer);
      if (count <= 0) break;
      received.append(buffer, static_cast<std::size_t>(count));
      continue;
    }
    const std::string method = received.substr(0, received.find(' '));
    {
      // Counted before the connection is dropped, so the number is up to date when the client sees
      // the failure.
      std::lock_guard lock(mutex_);
      ++arrivals_[method];
    }
    if (method != "GET") break;
    // Keeps whatever came after the head, as it may be the start of the next request on the same
    // connection.
    received.erase(0, head_end + 4);
    // Has no "Connection: close", so under HTTP/1.1 the client may keep the connection and use it
    // again.
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
    (void)::write(client, answer.data(), answer.size());
  }
  ::close(client);
}

}  // namespace vorq::http::testing
