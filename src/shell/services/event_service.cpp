/*
 * Lets the page subscribe to events, drop a subscription and send events through the shell host.
 * Every handler passes the event name through the same check first, so a bad name is rejected
 * before the host is reached. Listening answers with the host's id, which the page must give back
 * with the same name to stop listening.
 */
#include <cstdint>

#include "shell/services/handlers.h"
#include "shell/shell_host.h"

namespace vorq::shell::services::handlers {

namespace {

// Event names travel into the page's event table; keep them to a plain
// alphabet so they never need escaping anywhere.
std::string event_name(ServiceCall& service) {
  std::string name = service.args().required_string("event");
  bool plain = !name.empty();
  for (char c : name) {
    const bool letter_or_digit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!letter_or_digit && c != '-' && c != '/' && c != ':' && c != '_') plain = false;
  }
  if (!plain) {
    throw ServiceError("invalid event name \"" + name + "\": only letters, digits, '-', '/', ':' and '_' are allowed");
  }
  return name;
}

struct EventId {
  std::uint64_t value = 0;
};

void from_json(const nlohmann::json& json, EventId& id) {
  // JSON parsed from text stores non-negative integers as unsigned, so 1 passes, -1 is an invalid
  // value and 1.5 an invalid type.
  if (!json.is_number_unsigned()) {
    const char* kind = json.is_number_integer() ? "invalid value: " : "invalid type: ";
    throw std::runtime_error(kind + lib::describe_value(json) + ", expected u64");
  }
  id.value = json.get<std::uint64_t>();
}

}  // namespace

void event_listen(ServiceCall& service) {
  const std::string event = event_name(service);
  service.resolve(service.host().listen_event(event));
}

void event_unlisten(ServiceCall& service) {
  const std::string event = event_name(service);
  const std::uint64_t id = service.args().required_record<EventId>("eventId").value;
  service.host().unlisten_event(event, id);
  service.resolve(nullptr);
}

void event_emit(ServiceCall& service) {
  const std::string event = event_name(service);
  // A missing payload becomes JSON null, so the host is handed a value either way.
  const nlohmann::json payload = service.args().optional_record<nlohmann::json>("payload").value_or(nullptr);
  service.host().emit_event(event, payload);
  service.resolve(nullptr);
}

}  // namespace vorq::shell::services::handlers
