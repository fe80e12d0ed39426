#include "update/package_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "util/os_error.h"

namespace vorq::update {

namespace {

namespace fs = std::filesystem;

constexpr int kTempNameAttempts = 16;
constexpr std::string_view kInstallFailure = "Failed to install package: ";

// ELF header fields: e_ident (magic, class, data encoding) and e_machine.
constexpr std::size_t kElfHeadBytes = 20;
constexpr std::string_view kElfMagic = "\x7f" "ELF";
constexpr std::size_t kClassOffset = 4;
constexpr char kClass64 = 2;
constexpr std::size_t kDataOffset = 5;
constexpr char kLittleEndian = 1;
constexpr std::size_t kMachineOffset = 18;
constexpr unsigned kMachineX86_64 = 62;

std::string install_failure(int error) { return std::string(kInstallFailure) + util::os_error_text(error); }

bool is_elf64_x86_64(std::string_view head) {
  if (head.size() < kElfHeadBytes || !head.starts_with(kElfMagic)) return false;
  if (head[kClassOffset] != kClass64 || head[kDataOffset] != kLittleEndian) return false;
  const unsigned machine = static_cast<unsigned char>(head[kMachineOffset]) |
                           static_cast<unsigned>(static_cast<unsigned char>(head[kMachineOffset + 1])) << 8;
  return machine == kMachineX86_64;
}

std::string temp_name(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::string digits = std::to_string(random() % 1'000'000'000);
  digits.insert(0, 9 - digits.size(), '0');
  // Appended piece by piece: g++ 12 warns falsely on a chain of "+".
  std::string temp(".");
  temp.append(target.filename().string()).append(".").append(digits).append(".update");
  return temp;
}

// Makes the rename durable. The new file is already in place, so a failure
// here is told to the log only: reporting a failed install would be untrue.
void sync_directory(const fs::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0 && ::fsync(fd) == 0) {
    ::close(fd);
    return;
  }
  std::fprintf(stderr, "vorq: update installed, but its directory could not be flushed: %s\n",
               util::os_error_text(errno).c_str());
  if (fd >= 0) ::close(fd);
}

}  // namespace

PackageFile::PackageFile(fs::path target) : target_(std::move(target)) {
  crypto_generichash_init(&hash_, nullptr, 0, crypto_generichash_BYTES_MAX);
  for (int attempt = 0; attempt < kTempNameAttempts && fd_ < 0; ++attempt) {
    temp_ = target_.parent_path() / temp_name(target_);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0 && errno != EEXIST) throw InstallError(install_failure(errno));
  }
  if (fd_ < 0) throw InstallError(install_failure(EEXIST));
}

PackageFile::~PackageFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!installed_) ::unlink(temp_.c_str());
}

std::optional<std::string> PackageFile::write(std::string_view bytes) {
  if (head_.size() < kElfHeadBytes) head_.append(bytes.substr(0, kElfHeadBytes - head_.size()));
  crypto_generichash_update(&hash_, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return install_failure(errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return std::nullopt;
}

PackageHash PackageFile::finish_hash() {
  PackageHash hash{};
  crypto_generichash_final(&hash_, hash.data(), hash.size());
  return hash;
}

std::optional<std::string> PackageFile::install() {
  if (!is_elf64_x86_64(head_)) return "invalid updater binary format";
  struct stat current {};
  if (::stat(target_.c_str(), &current) != 0) return install_failure(errno);
  if (::fchmod(fd_, current.st_mode & 07777) != 0) return install_failure(errno);
  if (::fsync(fd_) != 0) return install_failure(errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return install_failure(errno);
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return install_failure(errno);
  installed_ = true;
  sync_directory(target_.parent_path());
  return std::nullopt;
}

}  // namespace vorq::update
