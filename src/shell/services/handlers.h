#pragma once

#include "shell/services/service_call.h"

// The built platform services, one function per command key. Each runs on
// the GTK main thread with its grant already checked.
namespace vorq::shell::services::handlers {

void app_version(ServiceCall& service);

void clipboard_read_text(ServiceCall& service);

void path_join(ServiceCall& service);
void path_dirname(ServiceCall& service);
void path_resolve_directory(ServiceCall& service);

void dialog_open(ServiceCall& service);
void dialog_save(ServiceCall& service);

void fs_read_text_file(ServiceCall& service);
void fs_write_text_file(ServiceCall& service);

void opener_open_url(ServiceCall& service);
void opener_open_path(ServiceCall& service);
void opener_reveal_item_in_dir(ServiceCall& service);
void shell_open(ServiceCall& service);

void process_exit(ServiceCall& service);
void process_restart(ServiceCall& service);

void event_listen(ServiceCall& service);
void event_unlisten(ServiceCall& service);
void event_emit(ServiceCall& service);

void window_close(ServiceCall& service);

void updater_check(ServiceCall& service);
void updater_download_and_install(ServiceCall& service);
void resources_close(ServiceCall& service);

}  // namespace vorq::shell::services::handlers
