// Arbitrary bytes as a log file: reading never crashes or leaks, and every
// entry it accepts is written back to a line that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "request_log/log_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const auto& entry : vorq::request_log::read_log_text(text, 2000)) {
    auto line = vorq::request_log::write_log_line(entry);
    if (!line) std::abort();
    auto again = vorq::request_log::read_log_text(*line, 1);
    if (again.size() != 1 || !(again.front() == entry)) std::abort();
  }
  return 0;
}
