#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "http/client_types.h"

namespace vorq::http {

// One element of send_http_request's `multipartParts`. `kind` "file" makes
// a file part; any other text makes a text part.
struct MultipartPartPayload {
  std::string kind;
  std::string field_name;
  std::optional<std::string> value;
  std::optional<std::string> file_path;
  std::optional<std::string> file_name;
};

// Reads a part from a JSON object (kind and fieldName required; value,
// filePath and fileName text or null; other members ignored) or from an
// array of exactly these five values. Throws std::invalid_argument with a
// message naming "struct MultipartPartPayload" when the value breaks a rule.
void from_json(const nlohmann::json& json, MultipartPartPayload& part);

// Builds the form in part order, reading each file part's whole file. The
// first failing part ends it with its error text: "Multipart file path is
// missing" or "Read file failed (<path>): <system error>". Blocking.
[[nodiscard]] std::variant<std::vector<FormPart>, std::string> build_form(
    const std::vector<MultipartPartPayload>& parts);

}  // namespace vorq::http
