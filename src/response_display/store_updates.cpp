/*
 * Changes a store in memory, with apply_set and apply_clear updating the order list and the entry
 * map together. apply_set either clears the key or cuts the body, promotes the key, stores the
 * entry and then evicts.
 */
#include "response_display/store_updates.h"

#include <algorithm>

namespace vorq::response_display {

namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// A failed request alone does not count as something to show.
bool shows_nothing(const ResponseDisplayEntry& entry) {
  return !entry.response && !entry.errorMessage && !entry.cancelled;
}

}  // namespace

void promote_key(std::vector<std::string>& order, const std::string& key) {
  // Erases each copy of the key, so a, b, a, c becomes b, c, a.
  std::erase(order, key);
  order.push_back(key);
}

std::string cut_body(std::string body) {
  if (body.size() <= kBodyLimitBytes) return body;
  // The first byte left out must start a character, or the cut moves back
  // to the start of the character it would split.
  std::size_t end = kBodyLimitBytes;
  while (end > 0 && is_continuation_byte(body[end])) --end;
  body.resize(end);
  body += kCutMarker;
  return body;
}

void apply_set(DisplayStore& store, const std::string& key, ResponseDisplayEntry entry) {
  if (shows_nothing(entry)) {
    apply_clear(store, key);
    return;
  }
  if (entry.response) entry.response->body = cut_body(std::move(entry.response->body));
  promote_key(store.order, key);
  store.entries.insert_or_assign(key, std::move(entry));
  // The new key was just put last, so eviction from the front takes older ones first.
  while (store.order.size() > kMaxKeys) {
    store.entries.erase(store.order.front());
    store.order.erase(store.order.begin());
  }
}

void apply_clear(DisplayStore& store, const std::string& key) {
  std::erase(store.order, key);
  store.entries.erase(key);
}

}  // namespace vorq::response_display
