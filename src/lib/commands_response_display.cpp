/*
 * Gives the page access to the stored response displays: load, get, set, touch and clear. Each
 * command reads its arguments first, then calls the process-wide store inside answer_or_reject, so
 * an exception from the store or a writer becomes a rejection. Reads answer with JSON text,
 * changes with null or the store's error.
 */
#include "lib/command_args.h"
#include "lib/command_handlers.h"
#include "response_display/display_store.h"

namespace vorq::lib::commands {

namespace {

using response_display::StoreError;

// No error means success, which the page sees as null.
void answer(const CommandCallPtr& call, std::optional<StoreError> error) {
  if (error) {
    call->reject(std::string(response_display::error_text(*error)));
  } else {
    call->resolve(nullptr);
  }
}

// A failure inside the store's lock has poisoned it, or an answer could not
// be written; the call still gets its one answer.
template <class Body>
void answer_or_reject(const CommandCallPtr& call, Body body) {
  // Argument errors do not pass through here: the readers run before this call, and run_body turns
  // their InvalidArgs into the rejection.
  try {
    body();
  } catch (const std::exception& error) {
    call->reject(error.what());
  }
}

}  // namespace

void load_response_display_store_cmd(const CommandCallPtr& call) {
  answer_or_reject(call, [&] {
    call->resolve_json_text(response_display::write_snapshot(response_display::process_display_store().load()));
  });
}

void get_response_display_cmd(const CommandCallPtr& call) {
  ArgReader args(*call);
  const std::string key = args.required_string("key");
  answer_or_reject(call, [&] {
    auto entry = response_display::process_display_store().get(key);
    // An unknown key is no error; the page receives null.
    call->resolve_json_text(entry ? response_display::write_entry(*entry) : "null");
  });
}

void set_response_display_cmd(const CommandCallPtr& call) {
  ArgReader args(*call);
  std::string key = args.required_string("key");
  // The entry is converted completely before the store is touched, so a malformed one leaves the
  // stored entry as it was.
  auto entry = args.required_record<response_display::ResponseDisplayEntry>("entry");
  answer_or_reject(call, [&] { answer(call, response_display::process_display_store().set(key, std::move(entry))); });
}

void touch_response_display_cmd(const CommandCallPtr& call) {
  ArgReader args(*call);
  const std::string key = args.required_string("key");
  answer_or_reject(call, [&] { answer(call, response_display::process_display_store().touch(key)); });
}

void clear_response_display_cmd(const CommandCallPtr& call) {
  ArgReader args(*call);
  const std::string key = args.required_string("key");
  answer_or_reject(call, [&] { answer(call, response_display::process_display_store().clear(key)); });
}

}  // namespace vorq::lib::commands
