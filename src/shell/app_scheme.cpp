#include "shell/app_scheme.h"

#include "shell/assets.h"
#include "shell/scheme_reply.h"

namespace vorq::shell {

AppScheme::AppScheme(WebKitWebContext* context, BridgeBulk& bulk, ViewSource view)
    : bulk_(bulk), view_(std::move(view)) {
  webkit_web_context_register_uri_scheme(context, kAppScheme, serve_cb, this, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kAppScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kAppScheme);
}

void AppScheme::serve_cb(WebKitURISchemeRequest* request, gpointer data) {
  auto* self = static_cast<AppScheme*>(data);
  const char* path = webkit_uri_scheme_request_get_path(request);
  if (BridgeBulk::is_bridge_path(path)) {
    // Security: only the app's own view, showing the app's page, reaches the bridge.
    WebKitWebView* view = self->view_();
    const bool from_app_page = view != nullptr && webkit_uri_scheme_request_get_web_view(request) == view &&
                               shows_app_page(view);
    return self->bulk_.serve(request, from_app_page);
  }
  auto asset = serve_asset(path);
  if (!asset) return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such asset");
  finish_with_body(request, std::move(asset->body), asset->content_type.c_str());
}

}  // namespace vorq::shell
