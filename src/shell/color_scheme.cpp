#include "shell/color_scheme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>

namespace vorq::shell {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettingsInterface = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";
constexpr const char* kColorScheme = "color-scheme";
constexpr guint32 kPreferDark = 1;

// The portal wraps values in one or two variants depending on the method.
void apply_scheme(GVariant* value) {
  while (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(value);
    g_variant_unref(value);
    value = inner;
  }
  if (value == nullptr) return;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    // WebKit answers prefers-color-scheme from this GTK setting.
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme",
                 g_variant_get_uint32(value) == kPreferDark, nullptr);
  }
  g_variant_unref(value);
}

void setting_changed_cb(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                        gpointer) {
  const gchar* name_space = nullptr;
  const gchar* key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(parameters, "(&s&sv)", &name_space, &key, &value);
  if (std::strcmp(name_space, kAppearance) == 0 && std::strcmp(key, kColorScheme) == 0) {
    apply_scheme(value);
  } else {
    g_variant_unref(value);
  }
}

void read_done_cb(GObject* source, GAsyncResult* result, gpointer) {
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (reply == nullptr) return;  // no portal: the GTK theme decides
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  apply_scheme(value);
  g_variant_unref(reply);
}

void bus_ready_cb(GObject*, GAsyncResult* result, gpointer) {
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (bus == nullptr) return;
  g_dbus_connection_signal_subscribe(bus, nullptr, kSettingsInterface, "SettingChanged", kPortalPath, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, setting_changed_cb, nullptr, nullptr);
  g_dbus_connection_call(bus, kPortalName, kPortalPath, kSettingsInterface, "Read",
                         g_variant_new("(ss)", kAppearance, kColorScheme), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr, read_done_cb, nullptr);
  // The reference is kept on purpose: a subscription does not hold the
  // connection, and the shared bus closes once its last reference goes.
}

// Where GLib looks before it would start a bus of its own: the address in
// the environment, then the bus socket in the user's runtime directory.
bool session_bus_is_running() {
  const gchar* address = g_getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address != nullptr && *address != '\0') return true;
  gchar* socket = g_build_filename(g_get_user_runtime_dir(), "bus", nullptr);
  const bool exists = g_file_test(socket, G_FILE_TEST_EXISTS);
  g_free(socket);
  return exists;
}

}  // namespace

void follow_desktop_color_scheme() {
  // Without a running session bus there is no portal to ask; starting a bus
  // daemon only to find that out would slow every start.
  if (session_bus_is_running()) g_bus_get(G_BUS_TYPE_SESSION, nullptr, bus_ready_cb, nullptr);
}

}  // namespace vorq::shell
