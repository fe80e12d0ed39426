#include "update/package_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>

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

constexpr std::string_view kTempSuffix = ".update";
constexpr std::size_t kRandomDigits = 9;

// ".<executable>.<pid>.<9 random digits>.update": the process id tells a
// later start whether the file's owner is still running.
std::string temp_name(const fs::path& target) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  std::string digits = std::to_string(random() % 1'000'000'000);
  digits.insert(0, kRandomDigits - digits.size(), '0');
  // Appended piece by piece: g++ 12 warns falsely on a chain of "+".
  std::string temp(".");
  temp.append(target.filename().string()).append(".").append(std::to_string(::getpid())).append(".");
  temp.append(digits).append(kTempSuffix);
  return temp;
}

// The process id in a name that temp_name() made for `target`, or nothing
// when the name is not of that form.
std::optional<pid_t> owner_of(std::string_view name, const fs::path& target) {
  const std::string prefix = "." + target.filename().string() + ".";
  if (!name.starts_with(prefix) || !name.ends_with(kTempSuffix)) return std::nullopt;
  name.remove_prefix(prefix.size());
  name.remove_suffix(kTempSuffix.size());
  const auto dot = name.find('.');
  if (dot == std::string_view::npos || name.size() - dot - 1 != kRandomDigits) return std::nullopt;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(name.data(), name.data() + dot, pid);
  if (error != std::errc() || end != name.data() + dot || pid <= 0) return std::nullopt;
  for (const char c : name.substr(dot + 1)) {
    if (c < '0' || c > '9') return std::nullopt;
  }
  return pid;
}

// A process that has ended but is not yet reaped by its parent (a zombie)
// still answers kill(pid, 0), yet it can never write again: it counts as gone.
bool process_is_gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The state follows the command name, which is in parentheses and may hold any character.
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return false;
  const char state = line[name_end + 2];
  return state == 'Z' || state == 'X';
}

// The temporary files of this process's downloads that are still running:
// `_exit` runs no destructor, so the way out removes them from here. Once
// the process is leaving, no new one is made.
class UnfinishedPackages {
 public:
  // Never destroyed: a download may still end on a worker while std::exit
  // runs the destructors of statics.
  static UnfinishedPackages& instance() {
    static auto* packages = new UnfinishedPackages;
    return *packages;
  }

  // Creates the file exclusively and keeps its path; throws InstallError.
  int create(const fs::path& path) {
    std::lock_guard lock(mutex_);
    if (leaving_) throw InstallError(std::string(kInstallFailure) + "the app is closing");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) paths_.insert(path);
    return fd;
  }

  void forget(const fs::path& path) {
    std::lock_guard lock(mutex_);
    paths_.erase(path);
  }

  void remove_all() {
    std::lock_guard lock(mutex_);
    leaving_ = true;
    for (const fs::path& path : paths_) ::unlink(path.c_str());
    paths_.clear();
  }

 private:
  std::mutex mutex_;
  std::set<fs::path> paths_;
  bool leaving_ = false;
};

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
    fd_ = UnfinishedPackages::instance().create(temp_);
    if (fd_ < 0 && errno != EEXIST) throw InstallError(install_failure(errno));
  }
  if (fd_ < 0) throw InstallError(install_failure(EEXIST));
}

PackageFile::~PackageFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!installed_) ::unlink(temp_.c_str());
  UnfinishedPackages::instance().forget(temp_);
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

void remove_unfinished_packages() { UnfinishedPackages::instance().remove_all(); }

void sweep_stale_packages(const fs::path& target) {
  std::error_code error;
  for (fs::directory_iterator entry(target.parent_path(), error), end; !error && entry != end; entry.increment(error)) {
    const std::optional<pid_t> owner = owner_of(entry->path().filename().native(), target);
    // At start this process has no download yet: a file with its id is
    // left from before an in-place restart, or by an earlier holder of it.
    if (!owner || (*owner != ::getpid() && !process_is_gone(*owner))) continue;
    std::error_code type_error;
    if (entry->symlink_status(type_error).type() == fs::file_type::regular) ::unlink(entry->path().c_str());
  }
}

}  // namespace vorq::update
