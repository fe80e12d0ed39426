/*
 * Turns JSON part descriptions into the parts of a multipart form, loading file contents into
 * memory on the way. Parsing reports bad input by throwing std::invalid_argument, while form
 * building returns an error text in its variant instead. SendOperation builds the form anew for
 * each attempt, on the pool, because the file reads block.
 */
#include "http/multipart.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "util/os_error.h"

namespace vorq::http {

namespace {

constexpr const char* kRecord = "struct MultipartPartPayload";
// The order is also the element order of the array form, and from_json picks names by index, so
// the two must change together.
constexpr std::array<const char*, 5> kMembers = {"kind", "fieldName", "value", "filePath", "fileName"};
constexpr const char* kDefaultFileName = "file";

[[noreturn]] void fail(const std::string& message) { throw std::invalid_argument(message); }

std::string describe(const nlohmann::json& value) {
  if (value.is_string()) return "string " + value.dump();
  if (value.is_boolean()) return "boolean `" + value.dump() + "`";
  // Must come before the is_number test, which is true for floats as well.
  if (value.is_number_float()) return "floating point `" + value.dump() + "`";
  if (value.is_number()) return "integer `" + value.dump() + "`";
  return value.type_name();
}

std::string required_text(const nlohmann::json& value, const char* member) {
  if (!value.is_string()) fail("invalid type: " + describe(value) + ", expected a string for `" + member + "`");
  return value.get<std::string>();
}

std::optional<std::string> optional_text(const nlohmann::json& value, const char* member) {
  if (value.is_null()) return std::nullopt;
  return required_text(value, member);
}

bool is_blank(const std::string& text) {
  return text.find_first_not_of(" \t\n\v\f\r") == std::string::npos;
}

// The whole file, or the system's error text.
std::variant<std::string, std::string> read_whole_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::variant<std::string, std::string>(std::in_place_index<1>, util::os_error_text(errno));
  std::string bytes;
  std::array<char, 64 * 1024> buffer{};
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), buffer.size());
    // A read may return less than the buffer holds, so only a count of 0 marks the end of the
    // file.
    if (count == 0) break;
    if (count < 0) {
      if (errno == EINTR) continue;
      // Saved first because close may overwrite errno.
      const int error = errno;
      ::close(fd);
      return std::variant<std::string, std::string>(std::in_place_index<1>, util::os_error_text(error));
    }
    bytes.append(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(fd);
  return std::variant<std::string, std::string>(std::in_place_index<0>, std::move(bytes));
}

}  // namespace

void from_json(const nlohmann::json& json, MultipartPartPayload& part) {
  if (json.is_array()) {
    // Positions carry the meaning here, so an absent optional member must still be present as
    // null.
    if (json.size() != kMembers.size()) {
      fail("invalid length " + std::to_string(json.size()) + ", expected " + kRecord + " with 5 elements");
    }
    part.kind = required_text(json[0], kMembers[0]);
    part.field_name = required_text(json[1], kMembers[1]);
    part.value = optional_text(json[2], kMembers[2]);
    part.file_path = optional_text(json[3], kMembers[3]);
    part.file_name = optional_text(json[4], kMembers[4]);
    return;
  }
  if (!json.is_object()) fail("invalid type: " + describe(json) + ", expected " + kRecord);
  // Presence of both is checked before either type: {"kind": 5} is reported as a missing
  // fieldName, not as a wrong type.
  for (const char* member : {kMembers[0], kMembers[1]}) {
    if (!json.contains(member)) fail(std::string("missing field `") + member + "` in " + kRecord);
  }
  // An absent key and an explicit null both give nullopt; another non-string value throws.
  auto optional_member = [&](const char* member) {
    const auto found = json.find(member);
    return found == json.end() ? std::nullopt : optional_text(*found, member);
  };
  part.kind = required_text(json.at(kMembers[0]), kMembers[0]);
  part.field_name = required_text(json.at(kMembers[1]), kMembers[1]);
  part.value = optional_member(kMembers[2]);
  part.file_path = optional_member(kMembers[3]);
  part.file_name = optional_member(kMembers[4]);
}

std::variant<std::vector<FormPart>, std::string> build_form(const std::vector<MultipartPartPayload>& parts) {
  std::vector<FormPart> form;
  form.reserve(parts.size());
  for (const MultipartPartPayload& part : parts) {
    // The match is exact, so "File" makes a text part too; a missing value is then sent as empty
    // text.
    if (part.kind != "file") {
      form.push_back(FormPart{part.field_name, part.value.value_or(""), std::nullopt});
      continue;
    }
    // The first failing part ends the build and drops those already read. These texts lack the
    // "NetworkError:" prefix, so the executor makes no direct retry after them.
    if (!part.file_path || is_blank(*part.file_path)) return std::string("Multipart file path is missing");
    auto read = read_whole_file(*part.file_path);
    if (read.index() == 1) return "Read file failed (" + *part.file_path + "): " + std::get<1>(read);
    // A blank name counts as none and becomes "file"; the name in the path is not used.
    const bool named = part.file_name && !is_blank(*part.file_name);
    form.push_back(FormPart{part.field_name, std::move(std::get<0>(read)),
                            named ? *part.file_name : std::string(kDefaultFileName)});
  }
  return form;
}

}  // namespace vorq::http
