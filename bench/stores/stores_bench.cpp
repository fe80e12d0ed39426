// Medians of the store commands at full size, and what the window's event
// loop sees of them: the store commands run on one worker, so the loop's
// longest stall while 100 sets run should stay under 4 ms.
//
//   vorq_bench_stores [directory]   (default: a fresh temporary directory)
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <thread>
#include <vector>

#include "lib/command_table.h"
#include "util/task_pool.h"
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

// Only the middle element has to be in place, so nth_element replaces a full sort. For 31 runs it
// is index 15; for an even count such as 2000 it is the upper of the two middle values, index
// 1000. `runs` must be at least 1, and `work` gets the run's number so it can vary its key.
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

// Runs with the inline runners, so the timed call contains the command's work and not just its
// posting. An error is printed and the benchmark goes on, so watch stderr before trusting a
// median.
void command(const std::string& name, nlohmann::json args) {
  auto call = std::make_shared<vorq::lib::testing::FakeCall>(name, std::move(args));
  (void)vorq::lib::dispatch_command(call, vorq::lib::testing::kRunInline);
  if (call->error()) std::fprintf(stderr, "%s failed: %s\n", name.c_str(), call->error()->c_str());
}

// Dispatches `calls` set_response_display_cmd calls from a GLib main loop,
// one per millisecond, while an idle callback of the same priority notes the
// longest time between two turns of the loop. Answers it in ms.
double longest_loop_stall(const vorq::lib::CommandRunners& runners, const nlohmann::json& entry, int calls) {
  // Lives on this function's stack and is handed to both GLib callbacks as a raw pointer, so
  // neither source may outlast the function.
  struct State {
    const vorq::lib::CommandRunners& runners;
    const nlohmann::json& entry;
    int calls;
    std::vector<std::shared_ptr<vorq::lib::testing::FakeCall>> sent;
    GMainLoop* loop;
    Clock::time_point last_turn = Clock::now();
    double longest_ms = 0;

    static void note_turn(State& state) {
      const auto now = Clock::now();
      state.longest_ms =
          std::max(state.longest_ms, std::chrono::duration<double, std::milli>(now - state.last_turn).count());
      state.last_turn = now;
    }
  } state{runners, entry, calls, {}, g_main_loop_new(nullptr, FALSE)};

  // An idle source that stays installed is always ready, so the loop never sleeps. A long gap then
  // means that something held the loop, not that it had nothing to do.
  auto turn = [](gpointer data) -> gboolean {
    State::note_turn(*static_cast<State*>(data));
    return G_SOURCE_CONTINUE;
  };
  auto send_next = [](gpointer data) -> gboolean {
    auto& state = *static_cast<State*>(data);
    // Noting a turn before and after the dispatch makes the dispatch a gap of its own. With inline
    // runners that gap holds the whole store write; with the worker it holds little more than the
    // posting.
    State::note_turn(state);
    if (static_cast<int>(state.sent.size()) < state.calls) {
      const int n = static_cast<int>(state.sent.size());
      // The keys repeat after 50, so 100 calls write each key twice: n = 0 and n = 50 both set
      // "request:0".
      auto call = std::make_shared<vorq::lib::testing::FakeCall>(
          "set_response_display_cmd", nlohmann::json{{"key", "request:" + std::to_string(n % 50)}, {"entry", state.entry}});
      (void)vorq::lib::dispatch_command(call, state.runners);
      state.sent.push_back(std::move(call));
      State::note_turn(state);
      return G_SOURCE_CONTINUE;
    }
    // Everything is sent, but the worker may still be writing. The timer keeps coming back until
    // each call has an outcome, so the loop is watched to the end of the work.
    for (const auto& call : state.sent) {
      if (call->outcomes() == 0) return G_SOURCE_CONTINUE;
    }
    State::note_turn(state);
    g_main_loop_quit(state.loop);
    return G_SOURCE_REMOVE;
  };
  const guint idle = g_idle_add(turn, &state);
  // GLib gives a timer a higher priority than an idle callback, so a due tick goes first. Both
  // note a turn, so the order does not distort the gaps.
  g_timeout_add(1, send_next, &state);
  // Set again so that building the state and adding the sources do not count as a stall.
  state.last_turn = Clock::now();
  g_main_loop_run(state.loop);
  // The timer removed itself by its return value, but the idle source is still installed and
  // points at `state`.
  g_source_remove(idle);
  g_main_loop_unref(state.loop);
  return state.longest_ms;
}

vorq::request_log::RequestLogEntry sample_entry(int n) {
  return vorq::request_log::build_log_entry(
      "get", "https://api.example.test/v1/items/" + std::to_string(n) + "?page=2&token=abcdef0123456789", 200, 123.456,
      "OK", 4096, false, "203.0.113.7", std::nullopt);
}

nlohmann::json full_entry(char fill) {
  // The body is filled to the store's limit, so each entry is as large as a body can make it.
  // `fill` tells a replacement from the entry it replaces.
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
    // mkdtemp writes the directory's final name over the X's, so it needs a writable buffer and
    // `pattern` holds the real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "vorq-bench-stores-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return 1;
    dir = pattern;
  }
  const fs::path log_path = dir / "request_logs.jsonl";
  const fs::path store_path = dir / "response_display.json";
  // A directory named on the command line may hold files of an earlier run. Old log lines would
  // spoil the line size worked out below from the file's size.
  fs::remove(log_path);
  fs::remove(store_path);
  // Both paths must be set before the first append or command, so that the benchmark works on its
  // own files.
  vorq::request_log::LOG_PATH.set(log_path);
  vorq::response_display::STORE_PATH.set(store_path);

  // Request log: appends, then reads of a log just under the 5 MiB reset.
  const auto entry = sample_entry(1);
  const int appends = 2000;
  double append_ms = median_ms(appends, [&](int) { vorq::request_log::append_request_log(entry); });
  std::printf("append_request_log           median %8.3f ms  (%.0f appends/s)\n", append_ms, 1000.0 / append_ms);

  // The same entry is appended each time, so the file's size divided by the appends gives the
  // length of one line.
  const std::uint64_t line_bytes = fs::file_size(log_path) / appends;
  // Asks whether one more line would still fit before adding it, so the log ends less than a line
  // short of the limit and is not pushed past it.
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
    // Both keys are 10 characters with their quotes, so the line keeps its length and its JSON
    // form. A reader has to parse it before it can find the key missing.
    junk_line.replace(junk_line.find("\"useProxy\""), 10, "\"useProxx\"");
    FILE* out = std::fopen(junk_path.c_str(), "w");
    // The 1 is the newline. The check looks ahead by a whole line, so the file stops at or below
    // the limit.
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
    // Fills all 50 keys first, so the commands timed below work on a store at full size.
    command("set_response_display_cmd", {{"key", "request:" + std::to_string(key)}, {"entry", full_entry('a')}});
  }
  std::printf("store file                   %8.2f MiB\n", fs::file_size(store_path) / 1048576.0);
  const nlohmann::json replacement = full_entry('b');
  // 31 runs stay below 50 keys, so each one replaces a different entry of 'a' with one of 'b'.
  std::printf("set_response_display_cmd     median %8.3f ms\n", median_ms(31, [&](int run) {
                command("set_response_display_cmd",
                        {{"key", "request:" + std::to_string(run % 50)}, {"entry", replacement}});
              }));
  std::printf("touch_response_display_cmd   median %8.3f ms\n", median_ms(31, [](int run) {
                // 7 and 50 share no factor, so the 31 runs touch 31 different keys in a scattered
                // order: 0, 7, 14 and so on to 49, then 6.
                command("touch_response_display_cmd", {{"key", "request:" + std::to_string((run * 7) % 50)}});
              }));
  std::printf("load_response_display_store  median %8.3f ms\n",
              median_ms(31, [](int) { command("load_response_display_store_cmd", nlohmann::json::object()); }));


  // The window's view: the loop keeps turning while the worker writes.
  vorq::util::TaskPool store_worker(1);
  // The first runner works at once on the calling thread; the second posts to the single worker,
  // where tasks queue up. It holds the pool by reference, so the pool must outlive the runners.
  const vorq::lib::CommandRunners shell_runners{[](std::function<void()> task) { task(); },
                                                [&](std::function<void()> task) { store_worker.post(std::move(task)); }};
  // Five rounds each: a busy machine can preempt the loop in any one round,
  // so the load is printed beside the figures.
  if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
    double one_minute = 0;
    if (std::fscanf(load, "%lf", &one_minute) == 1) {
      std::printf("load average (1 min)         %8.2f on %u cores\n", one_minute, std::thread::hardware_concurrency());
    }
    std::fclose(load);
  }
  // Of the five sorted rounds, index 2 is the median and the last is the worst.
  auto stalls = [&](const vorq::lib::CommandRunners& runners) {
    std::vector<double> rounds;
    for (int round = 0; round < 5; ++round) rounds.push_back(longest_loop_stall(runners, replacement, 100));
    std::sort(rounds.begin(), rounds.end());
    return std::pair{rounds[rounds.size() / 2], rounds.back()};
  };
  const auto [worker_median, worker_worst] = stalls(shell_runners);
  std::printf("longest event-loop stall during 100 sets, store worker:   median of 5 rounds %7.3f ms (worst %.3f)\n",
              worker_median, worker_worst);
  // The same load with the writes on the loop itself, as the figure to hold the worker's against.
  const auto [inline_median, inline_worst] = stalls(vorq::lib::testing::kRunInline);
  std::printf("longest event-loop stall during 100 sets, on the loop:    median of 5 rounds %7.3f ms (worst %.3f)\n",
              inline_median, inline_worst);

  // Deletes only the temporary directory made above; one given by the user stays, with its files.
  if (argc <= 1) fs::remove_all(dir);
  return 0;
}
