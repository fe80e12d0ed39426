#pragma once

namespace vorq::shell {

// Keeps the web view's prefers-color-scheme in step with the desktop's
// colour-scheme preference (the settings portal's org.freedesktop.appearance
// color-scheme), read at start and followed as it changes. Without a portal
// the GTK theme decides, as before. Call once on the main thread, after the
// web context and view exist (the bus worker must not race their set-up).
void follow_desktop_color_scheme();

}  // namespace vorq::shell
