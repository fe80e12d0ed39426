/*
 * Turns the view's GTK drag signals into page events, through one shared drag state: motion opens
 * the drag, arriving data fills the paths, the drop marks them as due. Data and drop may come in
 * either order, and whichever comes second calls emit_drop(). Signals and timers hold a bare
 * pointer to this object, so it must outlive them.
 */
#include "shell/file_drop.h"

namespace vorq::shell {

void FileDrop::attach(WebKitWebView* view) {
  g_signal_connect(view, "drag-motion", G_CALLBACK(drag_motion_cb), this);
  g_signal_connect(view, "drag-leave", G_CALLBACK(drag_leave_cb), this);
  g_signal_connect(view, "drag-drop", G_CALLBACK(drag_drop_cb), this);
  g_signal_connect(view, "drag-data-received", G_CALLBACK(drag_data_received_cb), this);
}

gboolean FileDrop::drag_motion_cb(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto* self = static_cast<FileDrop*>(data);
  self->position_ = {{"x", x}, {"y", y}};
  if (!self->dragging_) {
    // Paths left from an earlier drag are cleared here, or a later drop would send them.
    self->dragging_ = true;
    self->drop_pending_ = false;
    self->paths_.clear();
    self->events_.emit("vorq://drag-enter", {{"paths", nlohmann::json::array()}, {"position", self->position_}});
  } else {
    self->events_.emit("vorq://drag-over", {{"position", self->position_}});
  }
  return FALSE;  // WebKit still handles the drag for the page
}

void FileDrop::drag_leave_cb(GtkWidget*, GdkDragContext*, guint, gpointer data) {
  // GTK also sends a leave just before a drop: decide a moment later.
  g_timeout_add(50, drag_leave_settled_cb, data);
}

gboolean FileDrop::drag_leave_settled_cb(gpointer data) {
  auto* self = static_cast<FileDrop*>(data);
  // After a drop, either drop_pending_ is set (data still to come) or emit_drop() has cleared
  // dragging_, so no leave is sent.
  if (self->dragging_ && !self->drop_pending_) {
    self->dragging_ = false;
    self->events_.emit("vorq://drag-leave", nullptr);
  }
  return G_SOURCE_REMOVE;
}

gboolean FileDrop::drag_drop_cb(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer data) {
  auto* self = static_cast<FileDrop*>(data);
  self->position_ = {{"x", x}, {"y", y}};
  self->drop_pending_ = true;
  // With no data yet, drag_data_received_cb sends the drop later.
  if (!self->paths_.empty()) self->emit_drop();
  return FALSE;
}

void FileDrop::drag_data_received_cb(GtkWidget*, GdkDragContext*, gint, gint, GtkSelectionData* data, guint, guint,
                                     gpointer user_data) {
  auto* self = static_cast<FileDrop*>(user_data);
  gchar** uris = gtk_selection_data_get_uris(data);
  if (uris == nullptr) return;
  std::vector<std::string> paths;
  for (gchar** uri = uris; *uri != nullptr; ++uri) {
    // Null for a URI that names no local file, such as an https one, which is skipped.
    if (gchar* path = g_filename_from_uri(*uri, nullptr, nullptr)) {
      paths.emplace_back(path);
      g_free(path);
    }
  }
  g_strfreev(uris);
  if (paths.empty()) return;
  self->paths_ = std::move(paths);
  if (self->drop_pending_) self->emit_drop();
}

void FileDrop::emit_drop() {
  events_.emit("vorq://drag-drop", {{"paths", paths_}, {"position", position_}});
  // The next motion counts as a new enter.
  dragging_ = false;
  drop_pending_ = false;
  paths_.clear();
}

}  // namespace vorq::shell
