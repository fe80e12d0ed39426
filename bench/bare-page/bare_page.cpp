// A bare WebKitGTK window, for the floors the benchmarks print beside the
// app: what the platform itself costs with none of the app's code. It serves
// a folder on the `bare` scheme, loads one page, and prints the page's result
// (the title it sets, once that begins with "done ") before leaving; a title
// beginning with "ready " is printed on the way.
//
// For moving bytes between a page and the process it also answers:
//   POST bare://bench/sink          reads the whole body, answers its length
//   GET  bare://bench/bytes/N       answers N bytes
//   message "bench", any text       replies with the text's length
//   message "bench", "reply:N"      replies with a text of N bytes
//   message "bench", "call:N"       calls the page's `receive(text)` with N bytes, replies 1
//
// usage: vorq_bench_bare_page FOLDER PAGE.html   (under a display, e.g. xvfb-run)
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/scheme_reply.h"

namespace {

using vorq::shell::finish_with_body;
using vorq::shell::finish_with_error;

constexpr const char* kScheme = "bare";
constexpr const char* kDonePrefix = "done ";
constexpr const char* kReadyPrefix = "ready ";

std::string folder;
std::string page_file;
WebKitWebView* view = nullptr;

std::size_t size_after(std::string_view text, std::string_view prefix) {
  return static_cast<std::size_t>(std::strtoull(std::string(text.substr(prefix.size())).c_str(), nullptr, 10));
}

struct Sink {
  WebKitURISchemeRequest* request;
  GInputStream* body;
  std::size_t received = 0;
};

void sink_read_cb(GObject* stream, GAsyncResult* result, gpointer data) {
  auto* sink = static_cast<Sink*>(data);
  GBytes* bytes = g_input_stream_read_bytes_finish(G_INPUT_STREAM(stream), result, nullptr);
  const gsize size = bytes == nullptr ? 0 : g_bytes_get_size(bytes);
  if (bytes != nullptr) g_bytes_unref(bytes);
  if (size > 0) {
    sink->received += size;
    g_input_stream_read_bytes_async(sink->body, 1 << 20, G_PRIORITY_DEFAULT, nullptr, sink_read_cb, sink);
    return;
  }
  finish_with_body(sink->request, std::to_string(sink->received), "text/plain");
  g_object_unref(sink->request);
  delete sink;
}

// The page's own types only: the app's table of types sits with its embedded assets.
const char* content_type(std::string_view path) {
  if (path.ends_with(".html")) return "text/html";
  if (path.ends_with(".css")) return "text/css";
  if (path.ends_with(".js")) return "text/javascript";
  return "application/octet-stream";
}

void serve_cb(WebKitURISchemeRequest* request, gpointer) {
  const std::string_view path = webkit_uri_scheme_request_get_path(request);
  if (path == "/sink") {
    GInputStream* body = webkit_uri_scheme_request_get_http_body(request);
    if (body == nullptr) return finish_with_body(request, "0", "text/plain");
    auto* sink = new Sink{WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request)), body};
    g_input_stream_read_bytes_async(body, 1 << 20, G_PRIORITY_DEFAULT, nullptr, sink_read_cb, sink);
    return;
  }
  if (path.starts_with("/bytes/")) return finish_with_body(request, std::string(size_after(path, "/bytes/"), 'y'), "text/plain");
  // Only plain paths inside the folder; the page itself under "/".
  if (path.find("..") != std::string_view::npos) return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "not found");
  const std::string file = path == "/" ? page_file : folder + std::string(path);
  gchar* contents = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(file.c_str(), &contents, &size, nullptr)) {
    return finish_with_error(request, G_IO_ERROR_NOT_FOUND, "not found");
  }
  finish_with_body(request, std::string(contents, size), content_type(file));
  g_free(contents);
}

gboolean message_cb(WebKitUserContentManager*, JSCValue* message, WebKitScriptMessageReply* reply, gpointer) {
  JSCContext* context = jsc_value_get_context(message);
  gchar* text = jsc_value_to_string(message);
  const std::string_view said(text);
  if (said.starts_with("reply:")) {
    const std::string answer(size_after(said, "reply:"), 'y');
    JSCValue* value = jsc_value_new_string(context, answer.c_str());
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else if (said.starts_with("call:")) {
    const std::string answer(size_after(said, "call:"), 'y');
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert_value(&arguments, "text", g_variant_new_string(answer.c_str()));
    webkit_web_view_call_async_javascript_function(view, "receive(text);", -1, g_variant_dict_end(&arguments), nullptr,
                                                   nullptr, nullptr, nullptr, nullptr);
    JSCValue* value = jsc_value_new_number(context, 1);
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  } else {
    JSCValue* value = jsc_value_new_number(context, static_cast<double>(said.size()));
    webkit_script_message_reply_return_value(reply, value);
    g_object_unref(value);
  }
  g_free(text);
  return TRUE;
}

void title_cb(GObject*, GParamSpec*, gpointer) {
  const char* title = webkit_web_view_get_title(view);
  if (title == nullptr) return;
  // A page waiting for something from outside (real keys) says so first.
  if (g_str_has_prefix(title, kReadyPrefix)) {
    std::printf("%s\n", title + std::char_traits<char>::length(kReadyPrefix));
    std::fflush(stdout);
    return;
  }
  if (!g_str_has_prefix(title, kDonePrefix)) return;
  std::printf("%s\n", title + std::char_traits<char>::length(kDonePrefix));
  std::fflush(stdout);
  gtk_main_quit();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vorq_bench_bare_page FOLDER PAGE.html\n");
    return 2;
  }
  gtk_init(&argc, &argv);
  folder = argv[1];
  page_file = argv[2];
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, kScheme, serve_cb, nullptr, nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bench", nullptr);
  g_signal_connect(content, "script-message-with-reply-received::bench", G_CALLBACK(message_cb), nullptr);
  view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "user-content-manager", content, nullptr));
  g_signal_connect(view, "notify::title", G_CALLBACK(title_cb), nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 900);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  gtk_widget_show_all(window);
  webkit_web_view_load_uri(view, "bare://bench/");
  gtk_main();
  return 0;
}
