#pragma once

#include "http/http_client.h"

namespace vorq::http {

// The two process-wide clients, each built on its first use and kept until
// exit; concurrent first callers wait for the one build. A client that
// cannot be built is reported on standard error ("proxy HTTP client: …"),
// the call answers nullptr, and the next call tries again.

// Sends through the desktop's proxy or the one the environment names
// (chosen once, when built), or directly when there is none.
[[nodiscard]] HttpClient* proxy_http_client();

// Never uses a proxy.
[[nodiscard]] HttpClient* direct_http_client();

}  // namespace vorq::http
