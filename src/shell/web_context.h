#pragma once

#include <webkit2/webkit2.h>

#include "lib/app_config.h"

namespace vorq::shell {

// The web context the app's view runs in, with the page's stored data
// (local storage, the member's session token among it) in a directory
// that is the owner's alone.
class WebContext {
 public:
  explicit WebContext(const lib::AppConfig& config);
  ~WebContext();
  WebContext(const WebContext&) = delete;
  WebContext& operator=(const WebContext&) = delete;

  WebKitWebContext* get() const { return context_; }

 private:
  WebKitWebContext* context_;
};

}  // namespace vorq::shell
