#include "shell/app_scheme.h"

#include <memory>
#include <optional>
#include <string>

#include "shell/assets.h"
#include "shell/scheme_reply.h"

namespace vorq::shell {

namespace {

// Above this size an asset is decoded on a worker thread: the code editor's
// 3 MB script takes 10 ms to decode on a quiet machine and near 100 ms on a
// busy one, time the window's thread owes the page's bridge calls and its
// other requests.
constexpr std::size_t kDecodeAsideFrom = 256 * 1024;

void finish_with_asset(WebKitURISchemeRequest* request, std::optional<ServedAsset> asset) {
  if (!asset) return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "no such asset");
  finish_with_body(request, std::move(asset->body), asset->content_type.c_str());
}

void decode_in_thread(GTask* task, gpointer, gpointer path, GCancellable*) {
  auto asset = serve_asset(*static_cast<std::string*>(path));
  g_task_return_pointer(task, asset ? new ServedAsset(std::move(*asset)) : nullptr,
                        [](gpointer served) { delete static_cast<ServedAsset*>(served); });
}

void decoded_cb(GObject*, GAsyncResult* result, gpointer data) {
  auto* request = static_cast<WebKitURISchemeRequest*>(data);
  std::unique_ptr<ServedAsset> served(static_cast<ServedAsset*>(g_task_propagate_pointer(G_TASK(result), nullptr)));
  finish_with_asset(request, served ? std::optional<ServedAsset>(std::move(*served)) : std::nullopt);
  g_object_unref(request);
}

void serve_embedded(WebKitURISchemeRequest* request, const char* path) {
  if (served_size(path) < kDecodeAsideFrom) return finish_with_asset(request, serve_asset(path));
  GTask* task = g_task_new(nullptr, nullptr, decoded_cb, g_object_ref(request));
  g_task_set_task_data(task, new std::string(path), [](gpointer owned) { delete static_cast<std::string*>(owned); });
  g_task_run_in_thread(task, decode_in_thread);
  g_object_unref(task);
}

}  // namespace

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
  serve_embedded(request, path);
}

}  // namespace vorq::shell
