#pragma once

#include "lib/command_call.h"

// Bodies of the program's commands. Each reads its own arguments with an
// ArgReader (an InvalidArgs it throws becomes the call's rejection) and
// answers through the call. Event-loop commands answer before returning;
// task commands run on a worker and may answer later from any thread.
namespace vorq::lib::commands {

void send_http_request(const CommandCallPtr& call);
// Runs on the event loop as send_http_request is dispatched, before its
// task: a cancel served after it belongs to this send, even when the id
// was used by a send that has ended.
void announce_http_request(const CommandCall& call);
void cancel_http_request(const CommandCallPtr& call);
void download_release(const CommandCallPtr& call);

void get_request_logs(const CommandCallPtr& call);
void clear_request_logs_cmd(const CommandCallPtr& call);
void set_request_log_user_cmd(const CommandCallPtr& call);

void load_response_display_store_cmd(const CommandCallPtr& call);
void get_response_display_cmd(const CommandCallPtr& call);
void set_response_display_cmd(const CommandCallPtr& call);
void touch_response_display_cmd(const CommandCallPtr& call);
void clear_response_display_cmd(const CommandCallPtr& call);

}  // namespace vorq::lib::commands
