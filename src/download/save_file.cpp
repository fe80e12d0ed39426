/*
 * Saves bytes by writing a temporary file in the destination's folder and renaming it. The
 * requested path is first mapped to a usable name, then checked against the allowed folder, and
 * only then is anything created. The bytes are synced and the descriptor closed before the rename,
 * and a failure in any step from writing to renaming removes the temporary file.
 */
#include "download/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <system_error>

#include "util/os_error.h"

namespace vorq::download {

namespace {

namespace fs = std::filesystem;

constexpr int kTempNameAttempts = 16;
constexpr std::size_t kMaxNameBytes = 255;  // NAME_MAX of Linux file systems
constexpr std::string_view kFallbackName = "vorq-setup";
constexpr std::string_view kTempSuffix = ".part";
constexpr std::size_t kTempDigits = 9;

bool has_control(const std::string& name) {
  return std::any_of(name.begin(), name.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F;
  });
}

// Both folders are resolved through symbolic links and dot segments before they are compared, so
// /home/u/Downloads/../x is judged as lying in /home/u. Only an equal folder passes, which refuses
// subfolders as well.
std::optional<std::string> refusal(const fs::path& dest, const fs::path& allowed_dir) {
  if (dest.filename().empty()) return "invalid file name";
  std::error_code parent_error;
  std::error_code allowed_error;
  const fs::path parent = fs::weakly_canonical(dest.parent_path(), parent_error);
  const fs::path allowed = fs::weakly_canonical(allowed_dir, allowed_error);
  if (parent_error || allowed_error || !dest.is_absolute() || parent != allowed) return "the file must be saved in the Downloads folder";
  return std::nullopt;
}

// "." + name + "." + 9 digits + ".part", the name cut (at a character
// boundary) so that the whole stays within one file-name length.
std::string temp_name(const std::string& name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  // 255 less two dots, nine digits and the five bytes of ".part" leaves 239 bytes for the name. A
  // longer name is cut there, then stepped back while the first dropped byte is a UTF-8
  // continuation byte (10xxxxxx).
  constexpr std::size_t kRoom = kMaxNameBytes - 2 - kTempDigits - kTempSuffix.size();
  std::size_t keep = std::min(name.size(), kRoom);
  while (keep > 0 && keep < name.size() && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
  std::string digits = std::to_string(random() % 1'000'000'000);
  digits.insert(0, kTempDigits - digits.size(), '0');
  // Appended piece by piece: g++ 12 warns falsely on a chain of "+".
  std::string temp(".");
  temp.append(name, 0, keep).append(".").append(digits).append(kTempSuffix);
  return temp;
}

std::optional<std::string> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return util::os_error_text(errno);
    }
    if (written == 0) return "failed to write whole buffer";
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

}  // namespace

fs::path usable_destination(const fs::path& dest) {
  const std::string name = dest.filename().string();
  if (name.empty() || (name.front() != '.' && !has_control(name))) return dest;
  return dest.parent_path() / kFallbackName;
}

std::optional<std::string> save_file(const fs::path& requested, const fs::path& allowed_dir, std::string_view bytes) {
  const fs::path dest = usable_destination(requested);
  if (auto refused = refusal(dest, allowed_dir)) return refused;

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < kTempNameAttempts && fd < 0; ++attempt) {
    temp = dest.parent_path() / temp_name(dest.filename().string());
    // O_EXCL makes an existing name fail with EEXIST, the one error that leads to another try with
    // new digits.
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return util::os_error_text(errno);
  }
  if (fd < 0) return util::os_error_text(EEXIST);

  std::optional<std::string> failure = write_all(fd, bytes);
  if (!failure && ::fsync(fd) != 0) failure = util::os_error_text(errno);
  // The descriptor is closed after a failed write too, but a close error counts only when nothing
  // failed earlier, so the first reason is reported.
  if (::close(fd) != 0 && !failure) failure = util::os_error_text(errno);
  if (!failure && ::rename(temp.c_str(), dest.c_str()) != 0) failure = util::os_error_text(errno);
  if (failure) ::unlink(temp.c_str());
  return failure;
}

}  // namespace vorq::download
