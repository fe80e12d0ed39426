#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace vorq::util {

// Whether `value` nests arrays or objects more than `limit` levels deep
// (a scalar has no level, [] and {} one, [[]] two). The values it guards
// come from outside and may be nested far deeper than a thread's stack
// allows a recursive walk, so it keeps its own stack on the heap. Anything
// that copies, prints or converts such a value recurses once per level:
// check it first.
template <class Json>
[[nodiscard]] bool nests_deeper_than(const Json& value, std::size_t limit) {
  std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 0}};
  while (!pending.empty()) {
    const auto [node, levels_above] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (levels_above >= limit) return true;
    for (const Json& child : *node) pending.emplace_back(&child, levels_above + 1);
  }
  return false;
}

}  // namespace vorq::util
