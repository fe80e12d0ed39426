/*
 * Routes a platform call from the page to its service and turns a thrown failure into a rejection.
 * dispatch builds the permission list and base directories once, then hands them to dispatch_with,
 * which looks up the grant, finds the handler and runs it on a ServiceCall. The grant check comes
 * first, so an unlisted key is refused with the same text whether or not a handler exists.
 * Start-up validation parses the same list ahead of time.
 */
#include "shell/services/services.h"

#include <array>
#include <exception>
#include <string_view>
#include <utility>

#include "lib/app_config.h"
#include "shell/services/dispatch_internal.h"
#include "shell/services/handlers.h"
#include "shell/shell_host.h"

namespace vorq::shell::services {

namespace {

using Handler = void (*)(ServiceCall&);

// The commands that the page calls. The permission list grants more; those
// are answered "Command <key> not found".
constexpr std::array<std::pair<std::string_view, Handler>, 22> kServices{{
    {"plugin:app|version", handlers::app_version},
    {"plugin:clipboard|read_text", handlers::clipboard_read_text},
    {"plugin:path|join", handlers::path_join},
    {"plugin:path|dirname", handlers::path_dirname},
    {"plugin:path|resolve_directory", handlers::path_resolve_directory},
    {"plugin:dialog|open", handlers::dialog_open},
    {"plugin:dialog|save", handlers::dialog_save},
    {"plugin:fs|read_text_file", handlers::fs_read_text_file},
    {"plugin:fs|write_text_file", handlers::fs_write_text_file},
    {"plugin:opener|open_url", handlers::opener_open_url},
    {"plugin:opener|open_path", handlers::opener_open_path},
    {"plugin:opener|reveal_item_in_dir", handlers::opener_reveal_item_in_dir},
    {"plugin:shell|open", handlers::shell_open},
    {"plugin:process|exit", handlers::process_exit},
    {"plugin:process|restart", handlers::process_restart},
    {"plugin:event|listen", handlers::event_listen},
    {"plugin:event|unlisten", handlers::event_unlisten},
    {"plugin:event|emit", handlers::event_emit},
    {"plugin:window|close", handlers::window_close},
    {"plugin:updater|check", handlers::updater_check},
    {"plugin:updater|download_and_install", handlers::updater_download_and_install},
    {"plugin:resources|close", handlers::resources_close},
}};

// Matches the whole key exactly; null means that no service is built for it. A new service needs
// its line in kServices and a higher array size, and spare entries would hold an empty key and a
// null handler.
Handler find_handler(std::string_view key) {
  for (const auto& [name, handler] : kServices) {
    if (name == key) return handler;
  }
  return nullptr;
}

}  // namespace

namespace detail {

void dispatch_with(const lib::CommandCallPtr& call, ShellHost& host, const acl::PermissionList& permissions,
                   const acl::BaseDirLookup& base_dirs) {
  const std::string& key = call->name();
  const acl::Grant* grant = permissions.find(key);
  if (grant == nullptr) {
    call->reject(acl::refusal_message(key));
    return;
  }
  const Handler handler = find_handler(key);
  if (handler == nullptr) {
    call->reject("Command " + key + " not found");
    return;
  }
  // Lives for the handler's run alone, so a service that answers later must copy call() rather
  // than keep a reference to this object.
  ServiceCall service(call, host, *grant, base_dirs);
  // Services throw only before they answer, so a caught failure is the
  // call's one outcome.
  try {
    handler(service);
  } catch (const std::exception& error) {
    call->reject(error.what());
  }
}

}  // namespace detail

void dispatch(const lib::CommandCallPtr& call, ShellHost& host) {
  // Built on first use from the configuration that start-up has already
  // validated; calls arrive on the main thread only.
  struct Rules {
    acl::PermissionList permissions;
    acl::BaseDirLookup base_dirs;
  };
  const Rules* rules = nullptr;
  try {
    // If building throws, the static stays unset, this call is rejected and the next one tries
    // again. Once built, it is kept for the life of the program.
    static const Rules built{acl::PermissionList::parse(host.config().permissions),
                             acl::system_base_dirs(host.config().identifier)};
    rules = &built;
  } catch (const std::exception& error) {
    call->reject(error.what());
    return;
  }
  detail::dispatch_with(call, host, rules->permissions, rules->base_dirs);
}

// Parses for the exception alone; dispatch parses again and keeps its own list.
void validate_permission_list(const lib::AppConfig& config) { (void)acl::PermissionList::parse(config.permissions); }

}  // namespace vorq::shell::services
