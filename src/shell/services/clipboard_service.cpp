#include <gtk/gtk.h>

#include <memory>

#include "shell/services/handlers.h"

namespace vorq::shell::services::handlers {

namespace {

void text_received(GtkClipboard*, const gchar* text, gpointer data) {
  std::unique_ptr<lib::CommandCallPtr> call(static_cast<lib::CommandCallPtr*>(data));
  // No text on the clipboard (empty, or an image) pastes nothing.
  (*call)->resolve(text == nullptr ? "" : text);
}

}  // namespace

// The web engine refuses the page's own clipboard reads outside a key press
// (the editor's context menu Paste); the shell reads the text instead. Only
// the app's top-level page reaches services, so no previewed response can.
void clipboard_read_text(ServiceCall& service) {
  GtkClipboard* clipboard = gtk_clipboard_get(GDK_SELECTION_CLIPBOARD);
  gtk_clipboard_request_text(clipboard, text_received, new lib::CommandCallPtr(service.call()));
}

}  // namespace vorq::shell::services::handlers
