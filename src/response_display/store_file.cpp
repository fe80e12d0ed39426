/*
 * Loads and saves the store as one file that counts for a single local day. A missing, malformed
 * or outdated file reads as an empty store, and write_store drops its errors, so callers see no
 * failure from either.
 */
#include "response_display/store_file.h"

#include <ctime>

#include "util/private_file.h"

namespace vorq::response_display {

std::string today_key() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char day[16];
  std::size_t length = std::strftime(day, sizeof day, "%Y-%m-%d", &local);
  return std::string(day, length);
}

DisplayStore read_store(const std::filesystem::path& path) {
  DisplayStore empty{today_key(), {}, {}};
  std::optional<std::string> text = util::read_whole_file(path, kJsonTextPadding);
  if (!text) return empty;
  try {
    DisplayStore store = parse_display_store(*text);
    return store.day == empty.day ? store : empty;
  } catch (const RecordError&) {
    return empty;
  }
}

void write_store(const std::filesystem::path& path, const DisplayStore& store) {
  if (path.has_parent_path()) (void)util::create_private_directories(path.parent_path());
  // The text is built before the file is replaced, so a store that cannot be written leaves the
  // old file in place.
  std::optional<std::string> text = write_display_store(store);
  if (text) (void)util::replace_private_file(path, *text);
}

}  // namespace vorq::response_display
