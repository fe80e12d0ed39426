// Arbitrary bytes as a store file or an entry argument: reading never
// crashes or leaks, and every store it accepts is written back to a text
// that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "response_display/records.h"

using namespace vorq::response_display;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    DisplayStore store = parse_display_store(text);
    auto written = write_display_store(store);
    if (!written || !(parse_display_store(*written) == store)) std::abort();
  } catch (const RecordError&) {
  }
  try {
    (void)parse_entry(text);
  } catch (const RecordError&) {
  }
  return 0;
}
