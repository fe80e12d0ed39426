/*
 * Orders release version texts without converting them to integers. Both public functions first
 * pass through split, which gives a core and an optional suffix as views into the caller's text,
 * so nothing is copied. compare_versions settles on the cores first and looks at suffixes only
 * when those tie. The helpers consume their views from the front as they compare.
 */
#include "update/version_order.h"

#include <optional>

#include "util/white_space.h"

namespace vorq::update {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct Version {
  std::string_view core;
  std::optional<std::string_view> suffix;
};

// Only the first dash splits: "v1.4.0-beta-2" gives core "1.4.0" and suffix "beta-2". A trailing
// dash gives a suffix that is present but empty, which still ranks below no suffix.
Version split(std::string_view text) {
  text = util::trim_white_space(text);
  if (text.size() >= 2 && (text[0] == 'v' || text[0] == 'V') && is_digit(text[1])) text.remove_prefix(1);
  const auto dash = text.find('-');
  if (dash == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, dash), text.substr(dash + 1)};
}

// Takes the run of digits at the front of `text`, without its leading zeros.
std::string_view take_digits(std::string_view& text) {
  std::size_t end = 0;
  while (end < text.size() && is_digit(text[end])) ++end;
  std::string_view digits = text.substr(0, end);
  text.remove_prefix(end);
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return digits;
}

// Numbers of any length, as digit texts without leading zeros.
int compare_numbers(std::string_view a, std::string_view b) {
  if (a.empty()) a = "0";
  if (b.empty()) b = "0";
  // Without leading zeros the longer text is the larger number, so "10" beats "9" and no length
  // can overflow.
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

// The next dot-separated part's leading number ("" when none is left).
std::string_view next_part(std::string_view& core) {
  const auto dot = core.find('.');
  std::string_view part = core.substr(0, dot);
  core = dot == std::string_view::npos ? std::string_view() : core.substr(dot + 1);
  return take_digits(part);
}

int compare_cores(std::string_view a, std::string_view b) {
  // Runs until both cores are used up, so "1.2" against "1.2.0" compares a missing part with 0 and
  // ties.
  while (!a.empty() || !b.empty()) {
    if (const int order = compare_numbers(next_part(a), next_part(b)); order != 0) return order;
  }
  return 0;
}

int compare_suffixes(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    // Both runs hold at least one digit here, so each pass shortens both texts and the loop ends.
    // "beta.10" thus ranks above "beta.9".
    if (is_digit(a.front()) && is_digit(b.front())) {
      if (const int order = compare_numbers(take_digits(a), take_digits(b)); order != 0) return order;
      continue;
    }
    const char x = lower(a.front());
    const char y = lower(b.front());
    if (x != y) return x < y ? -1 : 1;
    a.remove_prefix(1);
    b.remove_prefix(1);
  }
  // When one suffix is the start of the other, the shorter is older: "beta" comes before "beta.1".
  return a.empty() ? (b.empty() ? 0 : -1) : 1;
}

}  // namespace

bool is_version(std::string_view text) {
  std::string_view core = split(text).core;
  for (;;) {
    const auto dot = core.find('.');
    const std::string_view part = core.substr(0, dot);
    if (part.empty() || !is_digit(part.front())) return false;
    if (dot == std::string_view::npos) return true;
    core.remove_prefix(dot + 1);
  }
}

int compare_versions(std::string_view a, std::string_view b) {
  const Version x = split(a);
  const Version y = split(b);
  if (const int order = compare_cores(x.core, y.core); order != 0) return order;
  if (!x.suffix || !y.suffix) return x.suffix ? -1 : (y.suffix ? 1 : 0);
  return compare_suffixes(*x.suffix, *y.suffix);
}

}  // namespace vorq::update
