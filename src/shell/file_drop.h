#pragma once

#include <webkit2/webkit2.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/page_events.h"

namespace vorq::shell {

// Tells the page about files dragged over the window and dropped on it
// (the events vorq://drag-enter, -over, -leave and -drop), while WebKit
// still handles the drag for the page itself. WebKit fetches the dropped
// data on its own schedule, so the paths are taken from whatever data
// arrives and sent once the drop has happened too. Main thread only.
class FileDrop {
 public:
  explicit FileDrop(PageEvents& events) : events_(events) {}
  FileDrop(const FileDrop&) = delete;
  FileDrop& operator=(const FileDrop&) = delete;

  // Follows the drags over `view`.
  void attach(WebKitWebView* view);

 private:
  static gboolean drag_motion_cb(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer self);
  static void drag_leave_cb(GtkWidget*, GdkDragContext*, guint, gpointer self);
  static gboolean drag_leave_settled_cb(gpointer self);
  static gboolean drag_drop_cb(GtkWidget*, GdkDragContext*, gint x, gint y, guint, gpointer self);
  static void drag_data_received_cb(GtkWidget*, GdkDragContext*, gint x, gint y, GtkSelectionData* data, guint,
                                    guint, gpointer self);
  void emit_drop();

  PageEvents& events_;
  bool dragging_ = false;
  bool drop_pending_ = false;
  std::vector<std::string> paths_;
  nlohmann::json position_;
};

}  // namespace vorq::shell
