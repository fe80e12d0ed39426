/*
 * Answers the version call at once with the version in the host's configuration.
 */
#include "lib/app_config.h"
#include "shell/services/handlers.h"
#include "shell/shell_host.h"

namespace vorq::shell::services::handlers {

void app_version(ServiceCall& service) { service.resolve(service.host().config().version); }

}  // namespace vorq::shell::services::handlers
