#include "shell/services/handlers.h"
#include "shell/shell_host.h"

namespace vorq::shell::services::handlers {

// A close request, not a destruction: it reaches the page's close listener
// when there is one.
void window_close(ServiceCall& service) {
  if (!service.host().request_main_close()) throw ServiceError("window not found");
  service.resolve(nullptr);
}

}  // namespace vorq::shell::services::handlers
