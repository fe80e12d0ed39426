#pragma once

#include <cstdint>
#include <string>

namespace vorq::shell {

// The key blocker's shortcut groups, one bit each: all but find, caret
// browsing, focus move and the context menu.
inline constexpr std::uint32_t kKeyBlockerMask = 0x1EC;

// Defines the page's bridge object in the top frame only. `token` is a
// per-launch secret that only this script holds; calls without it (from
// subframes, or from any page not served on the app's scheme) are refused.
[[nodiscard]] std::string bridge_script(const std::string& token);

// Prevents the default action of the shortcuts in the enabled groups; the
// key events still reach the page's own handlers.
[[nodiscard]] std::string key_blocker_script(std::uint32_t mask);

// Open links that target a new window with the desktop's handler: the
// shell's script (on the body, first) and the opener's (on the window).
[[nodiscard]] std::string shell_link_script();
[[nodiscard]] std::string opener_link_script();

}  // namespace vorq::shell
