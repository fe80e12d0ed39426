/*
 * Opens URLs, files and folders with the desktop's default handler, and shows an item in the file
 * manager. A request is checked against the grant's scope first, then goes on asynchronously: a
 * PendingCall is released from its unique_ptr into GIO's user data and the callback takes it back,
 * so it has one owner at a time. Revealing takes two steps, the session bus and then ShowItems,
 * and a failure of either falls back to opening the folder. The page is answered from the last
 * callback, after the handler has returned.
 */
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "shell/services/handlers.h"

namespace vorq::shell::services::handlers {

namespace {

namespace fs = std::filesystem;

using GCharPtr = std::unique_ptr<gchar, decltype(&g_free)>;

// Keeps a call alive across an asynchronous GIO operation.
struct PendingCall {
  // Copied out of the ServiceCall, which is a local of the dispatcher and gone by the time a
  // callback runs.
  lib::CommandCallPtr call;
  // Reveal only: the item to show, and its folder to open when no file
  // manager answers.
  std::string item_uri;
  std::string folder_uri;
};

std::string file_uri(const fs::path& path) {
  GCharPtr uri(g_filename_to_uri(path.c_str(), nullptr, nullptr), g_free);
  if (!uri) throw ServiceError("cannot turn into a URI: " + path.string());
  return uri.get();
}

fs::path existing_path(ServiceCall& service, const std::string& path) {
  // The scope is checked before existence, so a path out of scope gets the same refusal whether or
  // not it exists.
  fs::path target = service.allowed_path(path);
  std::error_code error;
  if (!fs::exists(target, error)) throw ServiceError("no such file or directory: " + path);
  return target;
}

void on_launched(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri_finish(result, &error)) {
    pending->call->resolve(nullptr);
    return;
  }
  pending->call->reject(std::string("failed to open: ") + error->message);
  g_error_free(error);
}

// Hands the URI to the desktop's default handler without waiting on it.
void launch_default(std::unique_ptr<PendingCall> pending, const std::string& uri) {
  GdkDisplay* display = gdk_display_get_default();
  // Without a display the launch goes ahead with no context; with one, this function drops its own
  // reference once the launch has started.
  GAppLaunchContext* context =
      display != nullptr ? G_APP_LAUNCH_CONTEXT(gdk_display_get_app_launch_context(display)) : nullptr;
  g_app_info_launch_default_for_uri_async(uri.c_str(), context, nullptr, on_launched, pending.release());
  if (context != nullptr) g_object_unref(context);
}

// The argument is named url for one command and path for the other, hence the key parameter.
void open_url_in_scope(ServiceCall& service, const char* key) {
  const std::string url = service.args().required_string(key);
  service.require_allowed_url(url);
  launch_default(std::make_unique<PendingCall>(PendingCall{service.call(), {}, {}}), url);
}

void open_folder_instead(std::unique_ptr<PendingCall> pending) {
  // Copied before the move, since pending may already be empty when a second argument reading from
  // it is evaluated.
  const std::string folder = pending->folder_uri;
  launch_default(std::move(pending), folder);
}

void on_items_shown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (reply == nullptr) {
    g_error_free(error);
    open_folder_instead(std::move(pending));
    return;
  }
  g_variant_unref(reply);
  pending->call->resolve(nullptr);
}

void on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingCall> pending(static_cast<PendingCall*>(data));
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_finish(result, &error);
  if (bus == nullptr) {
    g_error_free(error);
    open_folder_instead(std::move(pending));
    return;
  }
  // The array handed to the ^as format must end in a null pointer.
  const char* items[] = {pending->item_uri.c_str(), nullptr};
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems", g_variant_new("(^ass)", items, ""), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, -1, nullptr, on_items_shown, pending.release());
  g_object_unref(bus);
}

}  // namespace

void opener_open_url(ServiceCall& service) { open_url_in_scope(service, "url"); }

// The shell's open takes URLs only, within the same scope as open_url.
void shell_open(ServiceCall& service) { open_url_in_scope(service, "path"); }

void opener_open_path(ServiceCall& service) {
  const std::string path = service.args().required_string("path");
  const fs::path target = existing_path(service, path);
  launch_default(std::make_unique<PendingCall>(PendingCall{service.call(), {}, {}}), file_uri(target));
}

// Asks the desktop's file manager to show the item selected in its folder;
// without one, opens the folder with the default handler.
void opener_reveal_item_in_dir(ServiceCall& service) {
  const std::string path = service.args().required_string("path");
  const fs::path target = existing_path(service, path);
  // Both URIs are built before the bus is asked for, so a failed conversion still throws to the
  // dispatcher. For /home/docs/a.txt the folder is /home/docs.
  auto pending = std::make_unique<PendingCall>(
      PendingCall{service.call(), file_uri(target), file_uri(target.has_parent_path() ? target.parent_path() : target)});
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_session_bus, pending.release());
}

}  // namespace vorq::shell::services::handlers
