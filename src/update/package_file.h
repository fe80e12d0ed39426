#pragma once

#include <sodium.h>

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "update/minisign.h"

namespace vorq::update {

// The text of a failure to create or install the package.
class InstallError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The new executable on its way in: a temporary file created exclusively
// (mode 0600) beside the one it replaces, named after it and this process
// (".vorq.<pid>.<random>.update"), hashed as it is written. Only install()
// puts it in place; a package dropped before that, or one whose install
// fails, takes its temporary file with it, and so does the process's way
// out (remove_unfinished_packages).
class PackageFile {
 public:
  // Creates the temporary file beside `target`; throws InstallError.
  explicit PackageFile(std::filesystem::path target);
  ~PackageFile();
  PackageFile(const PackageFile&) = delete;
  PackageFile& operator=(const PackageFile&) = delete;

  // Appends bytes; answers the system's text when the write fails.
  [[nodiscard]] std::optional<std::string> write(std::string_view bytes);

  // The BLAKE2b-512 hash of everything written; call once, after the last write.
  [[nodiscard]] PackageHash finish_hash();

  // Checks that the bytes form an ELF64 x86-64 file, gives the file the
  // target's mode, flushes it, renames it over the target and flushes the
  // directory. Answers nothing on success, else the failure's text
  // ("invalid updater binary format", or "Failed to install package: " and
  // the system's text).
  [[nodiscard]] std::optional<std::string> install();

 private:
  std::filesystem::path target_;
  std::filesystem::path temp_;
  int fd_ = -1;
  bool installed_ = false;
  crypto_generichash_state hash_{};
  std::string head_;  // the first bytes, enough for the ELF header fields
};

// Removes the temporary files of every download still running and makes
// later ones fail: call on each way out of the process (exit, restart),
// since `_exit` and `execv` run no destructor.
void remove_unfinished_packages();

// Removes the temporary package files beside `target` that processes now
// gone have left (killed, crashed, or from before an in-place restart).
// Only names of this module's form are touched, and only regular files
// whose process no longer runs. Call at start, before any download.
void sweep_stale_packages(const std::filesystem::path& target);

}  // namespace vorq::update
