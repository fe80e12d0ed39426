#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "response_display/records.h"

// The changes the commands make to a store in memory.
namespace vorq::response_display {

// At most this many keys are kept; setting one more evicts the least
// recently used.
inline constexpr std::size_t kMaxKeys = 50;

// A stored body is cut to at most this many UTF-8 bytes, then marked.
inline constexpr std::size_t kBodyLimitBytes = 48000;
inline constexpr std::string_view kCutMarker = "\n\u2026 [truncated for storage]";

// Moves the key to the end of the list (most recently used), once.
void promote_key(std::vector<std::string>& order, const std::string& key);

// The body whole when it fits the limit, else its longest prefix of at most
// kBodyLimitBytes that ends between characters, followed by kCutMarker.
std::string cut_body(std::string body);

// Stores the entry as the most recently used, cutting its body and evicting
// beyond kMaxKeys; an entry with nothing to show (no response, no error
// message, not cancelled) removes the key instead.
void apply_set(DisplayStore& store, const std::string& key, ResponseDisplayEntry entry);

// Removes the key from the order and the entries.
void apply_clear(DisplayStore& store, const std::string& key);

}  // namespace vorq::response_display
