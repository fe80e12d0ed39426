/*
 * Turns the page's exit and restart requests into calls on the shell host, answering first in both
 * cases. The exit code must fit an int before the call is answered or the host is touched.
 */
#include <cstdint>
#include <limits>

#include "shell/services/handlers.h"
#include "shell/shell_host.h"

namespace vorq::shell::services::handlers {

namespace {

struct ExitCode {
  int value = 0;
};

void from_json(const nlohmann::json& json, ExitCode& code) {
  constexpr auto kMin = std::numeric_limits<int>::min();
  constexpr auto kMax = std::numeric_limits<int>::max();
  // Unsigned values are compared as unsigned, since one above the int64 range would wrap if read
  // as signed. 4294967296 exceeds 2147483647 and is refused; -2 takes the signed branch and
  // passes.
  const bool fits = json.is_number_unsigned() ? json.get<std::uint64_t>() <= static_cast<std::uint64_t>(kMax)
                                              : json.is_number_integer() && json.get<std::int64_t>() >= kMin &&
                                                    json.get<std::int64_t>() <= kMax;
  if (!fits) {
    const char* kind = json.is_number_integer() ? "invalid value: " : "invalid type: ";
    throw std::runtime_error(kind + lib::describe_value(json) + ", expected i32");
  }
  code.value = static_cast<int>(json.get<std::int64_t>());
}

}  // namespace

// The call is answered before the exit request is raised: the page may be
// gone a moment later.
void process_exit(ServiceCall& service) {
  const int code = service.args().required_record<ExitCode>("code").value;
  service.resolve(nullptr);
  service.host().exit_process(code);
}

void process_restart(ServiceCall& service) {
  service.resolve(nullptr);
  service.host().restart_process();
}

}  // namespace vorq::shell::services::handlers
