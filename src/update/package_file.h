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
// (mode 0600) beside the one it replaces, hashed as it is written. Only
// install() puts it in place; a package dropped before that, or one whose
// install fails, takes its temporary file with it.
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

}  // namespace vorq::update
