/*
 * Builds the JavaScript for the shell's pages: the bridge object that carries calls to the back
 * end, a blocker for browser shortcuts, and two click handlers that hand links to the desktop. The
 * functions keep no state, and values from C++ are spliced into the source as JSON. The link
 * scripts look the bridge up only when a click comes and call its invoke(), so the bridge script
 * must have run in that page by then.
 */
#include "shell/page_scripts.h"

#include <array>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vorq::shell {

namespace {

// One key combination. `group` is the mask bit that enables it, and several rows may share a bit,
// as five share 0x20. Both modifiers must match exactly, so a key needs one row per combination.
struct Shortcut {
  std::uint32_t group;
  std::string_view key;
  bool ctrl, shift;
};

// Modifiers not listed here (Alt, Meta) must be up for a shortcut to match.
constexpr std::array<Shortcut, 16> kShortcuts{{
    {0x1, "F3", false, false},
    {0x1, "f", true, false},
    {0x1, "g", true, false},
    {0x1, "g", true, true},
    {0x2, "F7", false, false},
    {0x4, "i", true, true},
    {0x8, "j", true, false},
    {0x10, "Tab", false, true},
    {0x20, "F5", false, false},
    {0x20, "F5", true, false},
    {0x20, "F5", false, true},
    {0x20, "r", true, false},
    {0x20, "r", true, true},
    {0x40, "u", true, false},
    {0x80, "o", true, false},
    {0x100, "p", true, false},
}};
// Shares bit 0x100 with plain Ctrl+P in the table, so the mask switches both together.
constexpr Shortcut kPrintShift{0x100, "p", true, true};
constexpr std::uint32_t kContextMenuGroup = 0x200;

}  // namespace

// A call's message is a JSON header, a newline, then the payload. JSON.stringify escapes newlines,
// so the first raw one ends the header. An answer of type number is taken as the number of a kept
// answer, so a command's own result must arrive as another type.
std::string bridge_script(const std::string& token) {
  // invoke() posts at once only while `posting` is 0 and the payload has at most 65536 UTF-16
  // units; other calls join `queue`. The queue waits for sending, not for answers: the answer
  // promise is wrapped in an object because then() would await a bare one. A failed send is
  // swallowed in the queue alone, so later calls still go out and the caller sees the rejection. A
  // payload of 1,500,000 ASCII characters goes as slices of 1,048,576 and 451,424.
  return R"JS((() => {
  if (window.top !== window) return;
  const handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vorq;
  if (!handler) return;
  const token = )JS" + nlohmann::json(token).dump() + R"JS(;
  const PART = 64 * 1024;
  // Long arguments and answers cross as bytes, as requests on the app's own
  // scheme that carry the token; the fetch is the one taken at start, before
  // any of the page's code could wrap it.
  const BULK = 'vorq://localhost/__bridge/';
  const BULK_PART = 1024 * 1024;
  const fetchBulk = window.fetch.bind(window);
  const bulkHeaders = { 'X-Vorq-Bridge': token };
  let next = 1;
  let queue = Promise.resolve();
  let posting = 0;
  const post = (cmd, payload) => handler.postMessage(JSON.stringify([token, cmd]) + '\n' + payload);
  // A long answer comes as the number under which the back end keeps it;
  // it is taken in parts fetched at once, whose reads then overlap.
  const ANSWER_PARTS = 8;
  const takeAnswer = async (number) => {
    const parts = await Promise.all(Array.from({ length: ANSWER_PARTS }, (_, part) => {
      const url = BULK + 'answer/' + number + '/' + part + '/' + ANSWER_PARTS;
      return fetchBulk(url, { headers: bulkHeaders, cache: 'no-store' }).then((response) => (response.ok ? response.text() : null), () => null);
    }));
    if (parts.includes(null)) throw 'The answer could not be read from the back end';
    return parts.join('');
  };
  const answerOf = (sent) => sent.then((value) => (typeof value === 'number' ? takeAnswer(value) : value));
  // A long argument goes as the bodies of requests of up to a mebibyte
  // each, one after another, so no single one holds the window's thread
  // long; a cut never splits a surrogate pair. Once the back end has read
  // them all, the call's message names them.
  const postLong = async (cmd, payload) => {
    const id = next++;
    for (let at = 0; at < payload.length;) {
      let end = Math.min(at + BULK_PART, payload.length);
      const code = payload.charCodeAt(end - 1);
      if (end < payload.length && code >= 0xd800 && code <= 0xdbff) end -= 1;
      const init = { method: 'POST', headers: bulkHeaders, body: payload.slice(at, end), cache: 'no-store' };
      const response = await fetchBulk(BULK + 'argument/' + id, init).catch(() => null);
      if (!response || !response.ok) return { answer: Promise.reject('The argument could not be handed to the back end') };
      at = end;
    }
    return { answer: handler.postMessage(JSON.stringify([token, cmd, id]) + '\n') };
  };
  const channels = new Map();
  const events = new Map();
  const internals = {
    invoke: (cmd, payload) => {
      if (posting === 0 && payload.length <= PART) return answerOf(post(cmd, payload));
      // Calls made while a long argument is still going out wait their
      // turn, so the back end gets every call in the order it was made.
      posting++;
      const turn = queue.then(() => (payload.length <= PART ? { answer: post(cmd, payload) } : postLong(cmd, payload)));
      queue = turn.then(() => {}, () => {}).then(() => { posting--; });
      return answerOf(turn.then((sent) => sent.answer));
    },
    channels,
    events,
    nextId: () => next++,
    deliver: (id, message) => {
      const deliverTo = channels.get(id);
      if (deliverTo) deliverTo(message);
    },
    emit: (name, payload) => {
      const handlers = events.get(name);
      if (!handlers) return;
      for (const handle of [...handlers]) {
        try { handle(payload); } catch (error) { console.error(error); }
      }
    },
  };
  Object.defineProperty(window, '__VORQ_INTERNALS__', { value: Object.freeze(internals) });
})();)JS";
}

// With kKeyBlockerMask (0x1EC) the list gets eleven entries, ten from the table plus kPrintShift.
// Bit 0x200 is clear there, so no context menu listener is added.
std::string key_blocker_script(std::uint32_t mask) {
  nlohmann::json blocked = nlohmann::json::array();
  auto add = [&](const Shortcut& s) {
    if (mask & s.group) blocked.push_back({{"key", std::string(s.key)}, {"ctrl", s.ctrl}, {"shift", s.shift}});
  };
  for (const auto& shortcut : kShortcuts) add(shortcut);
  add(kPrintShift);
  const bool block_context_menu = (mask & kContextMenuGroup) != 0;
  // Keys are compared in lower case because Shift changes event.key: Ctrl+Shift+P reports "P" and
  // must still match the "p" row.
  return R"JS((() => {
  const blocked = )JS" + blocked.dump() + R"JS(;
  window.addEventListener('keydown', (event) => {
    if (event.altKey || event.metaKey) return;
    const key = String(event.key || '').toLowerCase();
    for (const shortcut of blocked) {
      if (shortcut.key.toLowerCase() === key && shortcut.ctrl === event.ctrlKey && shortcut.shift === event.shiftKey) {
        event.preventDefault();
        return;
      }
    }
  }, true);
)JS" + (block_context_menu ? "  window.addEventListener('contextmenu', (event) => event.preventDefault(), true);\n" : "") +
         "})();";
}

// The listener needs document.body, so a script that runs before the body exists waits for
// DOMContentLoaded. Links with other schemes keep their default action.
std::string shell_link_script() {
  return R"JS((() => {
  if (window.top !== window) return;
  const install = () => document.body.addEventListener('click', (event) => {
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || link.target !== '_blank') return;
    const href = link.href;
    if (!/^(https?:\/\/|mailto:|tel:)/i.test(href)) return;
    event.preventDefault();
    window.__VORQ_INTERNALS__.invoke('plugin:shell|open', JSON.stringify({ path: href })).catch(() => {});
  });
  if (document.body) install(); else document.addEventListener('DOMContentLoaded', install, { once: true });
})();)JS";
}

// A click bubbles to the body before the window, so a _blank web link is already cancelled by the
// shell's script and stops here at defaultPrevented; without that check it would open twice. A
// Ctrl+click on a link with no target passes the shell's script and is opened here.
std::string opener_link_script() {
  return R"JS((() => {
  if (window.top !== window) return;
  window.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link) return;
    if (link.target !== '_blank' && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try { url = new URL(link.href); } catch { return; }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    event.preventDefault();
    window.__VORQ_INTERNALS__.invoke('plugin:opener|open_url', JSON.stringify({ url: url.href })).catch(() => {});
  });
})();)JS";
}

}  // namespace vorq::shell
