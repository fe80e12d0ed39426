// Medians of the store commands at full size. They run on the event-loop
// thread, so each should stay well under one 60 Hz frame (16 ms).
//
//   vorq_bench_stores [directory]   (default: a fresh temporary directory)
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "lib/command_table.h"
#include "lib/testing/fake_call.h"
#include "lib/testing/runners.h"
#include "request_log/log_file.h"
#include "request_log/log_path.h"
#include "request_log/request_log.h"
#include "response_display/store_path.h"
#include "response_display/store_updates.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double median_ms(int runs, const std::function<void(int)>& work) {
  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    work(run);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
  return times[runs / 2];
}

void command(const std::string& name, nlohmann::json args) {
  auto call = std::make_shared<vorq::lib::testing::FakeCall>(name, std::move(args));
  (void)vorq::lib::dispatch_command(call, vorq::lib::testing::kRunInline);
  if (call->error()) std::fprintf(stderr, "%s failed: %s\n", name.c_str(), call->error()->c_str());
}

vorq::request_log::RequestLogEntry sample_entry(int n) {
  return vorq::request_log::build_log_entry(
      "get", "https://api.example.test/v1/items/" + std::to_string(n) + "?page=2&token=abcdef0123456789", 200, 123.456,
      "OK", 4096, false, "203.0.113.7", std::nullopt);
}

nlohmann::json full_entry(char fill) {
  return {{"response",
           {{"status", 200}, {"statusText", "OK"}, {"ok", true}, {"timeMs", 87.5}, {"sizeBytes", 48000},
            {"headers", {{"content-type", "application/json"}, {"date", "Wed, 01 May 2024 09:30:00 GMT"}}},
            {"body", std::string(vorq::response_display::kBodyLimitBytes, fill)},
            {"contentType", "application/json"}}},
          {"cancelled", false}};
}

}  // namespace

int main(int argc, char** argv) {
  fs::path dir;
  if (argc > 1) {
    dir = argv[1];
    fs::create_directories(dir);
  } else {
    std::string pattern = (fs::temp_directory_path() / "vorq-bench-stores-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    dir = pattern;
  }
  const fs::path log_path = dir / "request_logs.jsonl";
  const fs::path store_path = dir / "response_display.json";
  fs::remove(log_path);
  fs::remove(store_path);
  vorq::request_log::LOG_PATH.set(log_path);
  vorq::response_display::STORE_PATH.set(store_path);

  // Request log: appends, then reads of a log just under the 5 MiB reset.
  const auto entry = sample_entry(1);
  const int appends = 2000;
  double append_ms = median_ms(appends, [&](int) { vorq::request_log::append_request_log(entry); });
  std::printf("append_request_log           median %8.3f ms  (%.0f appends/s)\n", append_ms, 1000.0 / append_ms);

  const std::uint64_t line_bytes = fs::file_size(log_path) / appends;
  while (fs::file_size(log_path) + line_bytes <= vorq::request_log::kLogResetBytes) {
    vorq::request_log::append_request_log(entry);
  }
  std::printf("log file                     %8.2f MiB, %llu lines\n", fs::file_size(log_path) / 1048576.0,
              static_cast<unsigned long long>(fs::file_size(log_path) / line_bytes));
  std::printf("get_request_logs limit 2000  median %8.3f ms\n",
              median_ms(21, [](int) { command("get_request_logs", {{"limit", 2000}}); }));

  // The worst case: a full log of lines that cannot be read, all parsed.
  const fs::path junk_path = dir / "junk.jsonl";
  {
    std::string junk_line = *vorq::request_log::write_log_line(entry);
    junk_line.replace(junk_line.find("\"useProxy\""), 10, "\"useProxx\"");
    FILE* out = std::fopen(junk_path.c_str(), "w");
    for (std::uint64_t size = 0; size + junk_line.size() + 1 <= vorq::request_log::kLogResetBytes;
         size += junk_line.size() + 1) {
      std::fprintf(out, "%s\n", junk_line.c_str());
    }
    std::fclose(out);
  }
  std::printf("read of 5 MiB unreadable     median %8.3f ms\n",
              median_ms(21, [&](int) { (void)vorq::request_log::read_log_file(junk_path, 2000); }));

  // Response-display store: 50 keys with 48000-byte bodies.
  for (int key = 0; key < 50; ++key) {
    command("set_response_display_cmd", {{"key", "request:" + std::to_string(key)}, {"entry", full_entry('a')}});
  }
  std::printf("store file                   %8.2f MiB\n", fs::file_size(store_path) / 1048576.0);
  const nlohmann::json replacement = full_entry('b');
  std::printf("set_response_display_cmd     median %8.3f ms\n", median_ms(31, [&](int run) {
                command("set_response_display_cmd",
                        {{"key", "request:" + std::to_string(run % 50)}, {"entry", replacement}});
              }));
  std::printf("touch_response_display_cmd   median %8.3f ms\n", median_ms(31, [](int run) {
                command("touch_response_display_cmd", {{"key", "request:" + std::to_string((run * 7) % 50)}});
              }));
  std::printf("load_response_display_store  median %8.3f ms\n",
              median_ms(31, [](int) { command("load_response_display_store_cmd", nlohmann::json::object()); }));

  if (argc <= 1) fs::remove_all(dir);
  return 0;
}
