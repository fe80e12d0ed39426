// Prints the HTTP executor's figures beside references, in one run:
// (a) sequential loopback GETs: executor vs a plain libcurl loop vs curl;
// (b) 500 sends in flight: wall time, threads, peak memory;
// (c) cancel latency while waiting for a head, p50 and p99;
// (d) one 200 MB body: peak memory against the body's size.
// The loopback server runs in a child process so it does not count; it is
// a minimal keep-alive server with a deep accept queue, so that it never
// becomes the bottleneck being measured.
#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "http/blocking_pool.h"
#include "http/cancel_registry.h"
#include "http/executor.h"
#include "http/http_client.h"
#include "http/transfer_loop.h"
#include "util/private_host.h"

namespace {

using namespace vorq::http;
using Clock = std::chrono::steady_clock;

constexpr int kSequential = 1000;
constexpr int kInFlight = 500;
constexpr int kCancelSamples = 200;
// 200 * 1048576 = 209715200 bytes, which still fits the 32-bit unsigned product before it widens
// to size_t. Keep that in mind before raising it: 4096u in place of 200u would wrap to 0.
constexpr std::size_t kLargeBody = 200u * 1024 * 1024;

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Matches a line by its prefix, so the caller passes the field with its colon, as in "VmHWM:".
// From "VmHWM:   51200 kB" std::stol skips the blanks, reads 51200 and stops at the unit. Answers
// -1 when no line has the field.
long status_kib(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::string(field).size()));
  }
  return -1;
}

// The kernel keeps one entry per live thread in this directory, so the count includes the calling
// thread.
int thread_count() {
  return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                        std::filesystem::directory_iterator{}));
}

// The executor holds pointers to the pool and the registry and reaches the client through `this`.
// It is therefore declared last, so that it is destroyed first, and a Bench must stay where it was
// built.
struct Bench {
  TransferLoop loop;
  BlockingPool pool{4};
  CancelRegistry registry;
  HttpClient direct{loop, ""};
  Executor executor{ExecutorEnv{[this] { return &direct; }, [this] { return &direct; },
                                &vorq::util::url_uses_private_host, [](const SendLogRecord&) {}, &pool,
                                &registry}};

  // Turns the callback into a blocking call. `done` is on this stack frame, and the wait in get()
  // keeps it alive until the callback has filled it.
  SendResult send(const std::string& url, const std::string& id = "b") {
    std::promise<SendResult> done;
    executor.send(SendArgs{id, "GET", url, {}, std::nullopt, std::nullopt, false, false},
                  [&done](SendResult result) { done.set_value(std::move(result)); });
    return done.get_future().get();
  }
};

// Serves GET /sized?bytes=N and GET /slow-head?ms=N on one connection until
// the client closes it.
void serve_connection(int fd) {
  // The head and the body go out in separate sends. Without this option the kernel could hold a
  // small body back until the head is acknowledged, and that wait would land in the timings.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  // Bytes read past one request's head stay here and start the next one, since a read need not end
  // where a request does.
  std::string pending;
  char buffer[8192];
  const std::string chunk(1 << 20, 'a');
  for (;;) {
    std::size_t end;
    while ((end = pending.find("\r\n\r\n")) == std::string::npos) {
      const ssize_t count = ::read(fd, buffer, sizeof buffer);
      // Zero means the client closed, a negative count an error; both end the connection. The
      // comma expression lets a void function close and return in one statement.
      if (count <= 0) return ::close(fd), void();
      pending.append(buffer, static_cast<std::size_t>(count));
    }
    const std::string head = pending.substr(0, end);
    // The 4 is the length of the blank line that ends the head. No request body is skipped, so
    // only requests without one may be sent here.
    pending.erase(0, end + 4);
    // Looks through the whole head and answers 0 for a missing key. In "GET /sized?bytes=100
    // HTTP/1.1" the parse stops at the blank and gives 100. Digits must follow the key wherever it
    // appears.
    const auto number_after = [&head](const char* key) -> unsigned long long {
      const auto at = head.find(key);
      return at == std::string::npos ? 0 : std::stoull(head.substr(at + std::string(key).size()));
    };
    std::uint64_t bytes = number_after("bytes=");
    // The sleep comes before any byte of the answer, so the client really waits for the head. It
    // holds up this connection's thread alone. The URL has no "bytes=", hence the fixed short
    // body.
    if (head.find("/slow-head") != std::string::npos) {
      std::this_thread::sleep_for(std::chrono::milliseconds(number_after("ms=")));
      bytes = 4;
    }
    const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                               std::to_string(bytes) + "\r\n\r\n";
    // With MSG_NOSIGNAL a client that has gone, as after a cancel, gives an error here. Without it
    // SIGPIPE would end the whole server process.
    if (::send(fd, answer.data(), answer.size(), MSG_NOSIGNAL) < 0) return ::close(fd), void();
    while (bytes > 0) {
      const std::size_t part = std::min<std::uint64_t>(bytes, chunk.size());
      // A send may take less than it was offered, so the count falls by what was sent. Starting
      // again at the front of the chunk is fine because its bytes are all alike.
      const ssize_t sent = ::send(fd, chunk.data(), part, MSG_NOSIGNAL);
      if (sent <= 0) return ::close(fd), void();
      bytes -= static_cast<std::uint64_t>(sent);
    }
  }
}

[[noreturn]] void serve(int listener) {
  for (;;) {
    const int fd = ::accept(listener, nullptr, nullptr);
    // One thread per connection, so a sleeping slow-head request does not delay the others. A
    // failed accept is simply tried again.
    if (fd >= 0) std::thread(serve_connection, fd).detach();
  }
}

// Claiming the full size tells libcurl the data was consumed; a smaller number would abort the
// transfer. Without a write callback libcurl would print the bodies to stdout.
size_t discard(char*, size_t size, size_t count, void*) { return size * count; }

void sequential(const std::string& base) {
  const std::string url = base + "/sized?bytes=100";
  Bench bench;
  bench.send(url);  // warm the connection
  auto start = Clock::now();
  for (int i = 0; i < kSequential; ++i) bench.send(url);
  const double executor_ms = ms_since(start);

  // One handle serves the whole loop because it keeps its connection open between transfers. The
  // first transfer is untimed, as with the executor.
  CURL* easy = curl_easy_init();
  curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, discard);
  curl_easy_perform(easy);
  start = Clock::now();
  for (int i = 0; i < kSequential; ++i) curl_easy_perform(easy);
  const double libcurl_ms = ms_since(start);
  curl_easy_cleanup(easy);

  const auto config = std::filesystem::temp_directory_path() / "vorq-bench-curl.cfg";
  {
    // The inner block closes the file, and so flushes it, before curl reads it. Each url needs its
    // own output line, or its body would go to stdout.
    std::ofstream file(config);
    for (int i = 0; i < kSequential; ++i) file << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
  }
  start = Clock::now();
  const std::string command = "curl -s -K " + config.string();
  const int curl_status = std::system(command.c_str());
  const double curl_ms = ms_since(start);
  std::filesystem::remove(config);

  std::printf("(a) %d sequential GETs of 100 bytes on loopback (one kept-alive connection)\n", kSequential);
  std::printf("    executor        %8.1f ms  %6.1f us/request\n", executor_ms, executor_ms * 1000 / kSequential);
  std::printf("    plain libcurl   %8.1f ms  %6.1f us/request\n", libcurl_ms, libcurl_ms * 1000 / kSequential);
  std::printf("    curl command    %8.1f ms  %6.1f us/request%s\n", curl_ms, curl_ms * 1000 / kSequential,
              curl_status == 0 ? "" : "  (curl failed)");
  // A ratio turned into a percentage: 110 ms against 100 ms prints +10.0 %, and a negative figure
  // means the executor was faster.
  std::printf("    executor overhead over plain libcurl: %+.1f %%  (aim: within 10 %%)\n",
              (executor_ms / libcurl_ms - 1) * 100);
}

// Built by appending: GCC 12 warns falsely (-Wrestrict) on "c" + std::string.
std::string request_id(char prefix, int number) {
  std::string id(1, prefix);
  id += std::to_string(number);
  return id;
}

void in_flight(const std::string& base) {
  Bench bench;
  // Taken once the Bench exists, so threads its members have already started belong to the
  // "before" figure.
  const int threads_before = thread_count();
  std::atomic<int> peak_threads{threads_before};
  std::atomic<bool> sampling{true};
  std::thread sampler([&] {
    while (sampling) {
      // The 1 taken off is the sampler itself. It is the one thread that writes the peak, so a
      // separate load and store lose no update.
      peak_threads = std::max(peak_threads.load(), thread_count() - 1);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  // Sized once and never resized, so the callbacks can hold a reference to it and reach their own
  // slot by index.
  std::vector<std::promise<SendResult>> done(kInFlight);
  std::atomic<int> ok{0};
  const auto start = Clock::now();
  for (int i = 0; i < kInFlight; ++i) {
    bench.executor.send(SendArgs{request_id('f', i), "GET", base + "/slow-head?ms=300", {}, std::nullopt,
                                 std::nullopt, false, false},
                        [&done, &ok, i](SendResult result) {
                          // Counted before the promise is set: once every future is ready, `ok` is
                          // complete. The check must also come before the result is moved away.
                          if (std::holds_alternative<ResponseInfo>(result)) ++ok;
                          done[i].set_value(std::move(result));
                        });
  }
  // Waiting for every answer keeps the locals captured by reference alive. Sends that truly
  // overlap finish in a little over 300 ms; one after another, 500 of them would take 150 s.
  for (auto& d : done) d.get_future().wait();
  const double wall = ms_since(start);
  sampling = false;
  sampler.join();
  std::printf("(b) %d sends in flight at once, each answered after 300 ms\n", kInFlight);
  std::printf("    wall %.0f ms, %d answered, threads %d before / %d peak (bounded: loop + pool), peak RSS %.1f MiB\n",
              wall, ok.load(), threads_before, peak_threads.load(), status_kib("VmHWM:") / 1024.0);
}

void cancel_latency(const std::string& base) {
  Bench bench;
  std::vector<double> latencies;
  for (int i = 0; i < kCancelSamples; ++i) {
    const std::string id = request_id('c', i);
    std::promise<Clock::time_point> answered;
    // The head is due after 3 s, while the cancel follows a sleep of 20 to 45 ms, so it arrives
    // during the wait. The callback takes the time itself, which keeps the waking of this thread
    // out of the sample.
    bench.executor.send(SendArgs{id, "GET", base + "/slow-head?ms=3000", {}, std::nullopt, std::nullopt, false, false},
                        [&answered](SendResult) { answered.set_value(Clock::now()); });
    // A varying delay spreads the cancels over the 25 ms watch.
    std::this_thread::sleep_for(std::chrono::microseconds(20000 + (i * 137) % 25000));
    const auto cancelled_at = Clock::now();
    bench.registry.cancel(id);
    latencies.push_back(std::chrono::duration<double, std::milli>(answered.get_future().get() - cancelled_at).count());
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("(c) cancel latency while waiting for the head, %d samples\n", kCancelSamples);
  // With 200 sorted samples p50 is index 100 and p99 is index 198, the second largest.
  std::printf("    p50 %.1f ms, p99 %.1f ms, max %.1f ms  (aim: p99 under 30 ms)\n",
              latencies[latencies.size() / 2], latencies[latencies.size() * 99 / 100], latencies.back());
}

// Runs in its own process so the peak is this transfer's alone.
void large_body(const std::string& base) {
  Bench bench;
  const long before = status_kib("VmRSS:");
  const auto start = Clock::now();
  SendResult result = bench.send(base + "/sized?bytes=" + std::to_string(kLargeBody));
  const double wall = ms_since(start);
  const long peak = status_kib("VmHWM:");
  const auto* info = std::get_if<ResponseInfo>(&result);
  std::printf("(d) one %zu MiB body through the executor in %.0f ms (%s)\n", kLargeBody >> 20, wall,
              info != nullptr ? "answered" : std::get<std::string>(result).c_str());
  // The sizes from /proc are in KiB and the body is in bytes. A rise of 409600 KiB * 1024 /
  // 209715200 prints 2.00.
  std::printf("    peak RSS %.1f MiB over a %.1f MiB start: %.2f x the body  (aim: under 3 x)\n", peak / 1024.0,
              before / 1024.0, (peak - before) * 1024.0 / kLargeBody);
}

}  // namespace

int main() {
  int port_pipe[2];
  if (::pipe(port_pipe) != 0) return 1;
  // Forked while this process has one thread, because a fork copies only the calling thread. The
  // pipe was made first so that both sides share it.
  const pid_t server = ::fork();
  if (server == 0) {
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The port was left at zero, so the bind below takes any free one and getsockname reads back
    // which.
    socklen_t length = sizeof address;
    ::bind(listener, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener, 4096);
    ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    (void)::write(port_pipe[1], &port, sizeof port);
    serve(listener);
  }
  int port = 0;
  // Blocks until the child has sent its port, which it does after listen, so connections made from
  // here on find a queue.
  if (::read(port_pipe[0], &port, sizeof port) != sizeof port) return 1;
  const std::string base = "http://127.0.0.1:" + std::to_string(port);

  // Forked before the other measurements, so the child starts without their threads and memory. It
  // is waited for, so its transfer does not compete with them.
  const pid_t large = ::fork();
  if (large == 0) {
    large_body(base);
    // _exit does not flush stdio, so without this line the buffered figures could be lost.
    std::fflush(stdout);
    ::_exit(0);
  }
  ::waitpid(large, nullptr, 0);
  sequential(base);
  in_flight(base);
  cancel_latency(base);

  ::kill(server, SIGTERM);
  ::waitpid(server, nullptr, 0);
  return 0;
}
