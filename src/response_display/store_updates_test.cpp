/*
 * Tests the in-memory store changes at their edges: repeated keys, bodies around the byte limit,
 * the 51st key and entries with nothing to show. The stores are built by hand, so no file or JSON
 * text is involved.
 */
#include "response_display/store_updates.h"

#include <gtest/gtest.h>

namespace vorq::response_display {
namespace {

TEST(PromoteKey, MovesTheKeyToTheEndOnce) {
  std::vector<std::string> order = {"a", "b", "a", "c"};
  promote_key(order, "a");
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
  promote_key(order, "new");
  EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a", "new"}));
}

TEST(CutBody, NeverSplitsACharacter) {
  const std::string marker(kCutMarker);
  // One byte for the newline, three for the ellipsis and 24 for the rest.
  ASSERT_EQ(marker.size(), 28U);
  const std::string euro = "\xe2\x82\xac";  // three bytes
  struct Case {
    const char* label;
    std::string body;
    std::string kept;  // without the marker; the body itself when nothing is cut
    bool cut;
  };
  // Offsets count from 0. In the third case the euro sign fills offsets 47998 to 48000, so the cut
  // steps back from 48000 to 47998 and drops the whole character. In the last case 12001
  // characters make 48004 bytes and offset 48000 already starts one, so 12000 stay.
  const Case cases[] = {
      {"exactly at the limit", std::string(48000, 'a'), std::string(48000, 'a'), false},
      {"one byte over", std::string(48001, 'a'), std::string(48000, 'a'), true},
      {"three-byte character over bytes 47999..48001", std::string(47998, 'a') + euro, std::string(47998, 'a'), true},
      {"two-byte character over bytes 48000..48001", std::string(47999, 'a') + "\xc3\xa9", std::string(47999, 'a'), true},
      {"character ending on the limit", std::string(47997, 'a') + euro + "b", std::string(47997, 'a') + euro, true},
      {"four-byte characters only", [] { std::string s; for (int i = 0; i < 12001; ++i) s += "\xf0\x9f\x98\x80"; return s; }(),
       [] { std::string s; for (int i = 0; i < 12000; ++i) s += "\xf0\x9f\x98\x80"; return s; }(), true},
  };
  for (const Case& item : cases) {
    EXPECT_EQ(cut_body(item.body), item.cut ? item.kept + marker : item.kept) << item.label;
  }
  // The marker comes on top of the limit: 48000 + 28.
  EXPECT_EQ(cut_body(std::string(48001, 'a')).size(), 48028U);
}

// The flag alone gives the entry something to show, so apply_set stores it instead of clearing the
// key.
ResponseDisplayEntry cancelled_entry() { return {std::nullopt, std::nullopt, std::nullopt, true}; }

TEST(ApplySet, EvictsTheLeastRecentlyUsedBeyondFiftyKeys) {
  DisplayStore store{"d", {}, {}};
  for (int i = 1; i <= 50; ++i) apply_set(store, "k" + std::to_string(i), cancelled_entry());
  apply_set(store, "k1", cancelled_entry());  // only moves k1 to the end
  EXPECT_EQ(store.order.size(), 50U);
  EXPECT_EQ(store.order.back(), "k1");

  // The order is now k2 to k50, then k1, so the 51st key evicts k2 and leaves k3 in front.
  apply_set(store, "k51", cancelled_entry());
  EXPECT_EQ(store.order.size(), 50U);
  EXPECT_EQ(store.order.front(), "k3");
  EXPECT_EQ(store.order.back(), "k51");
  EXPECT_FALSE(store.entries.contains("k2"));
  EXPECT_TRUE(store.entries.contains("k1"));
  EXPECT_EQ(store.entries.size(), 50U);
}

TEST(ApplySet, AnEntryThatShowsNothingRemovesTheKey) {
  DisplayStore store{"d", {"a", "b"}, {{"a", cancelled_entry()}, {"b", cancelled_entry()}}};
  // A failed request without an error message removes the key; with a message, the same request is
  // stored, as for c below.
  apply_set(store, "a", {std::nullopt, std::nullopt, StoredFailedRequest{"GET", "u"}, false});
  EXPECT_EQ(store.order, std::vector<std::string>{"b"});
  EXPECT_FALSE(store.entries.contains("a"));

  apply_set(store, "c", {std::nullopt, "boom", StoredFailedRequest{"GET", "u"}, false});
  EXPECT_EQ(store.order, (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(store.entries.at("c").failedRequest->url, "u");
}

TEST(ApplySet, CutsAStoredBody) {
  DisplayStore store{"d", {}, {}};
  StoredResponseInfo response;
  response.body = std::string(50000, 'x');
  apply_set(store, "k", {response, std::nullopt, std::nullopt, false});
  EXPECT_EQ(store.entries.at("k").response->body, std::string(48000, 'x') + std::string(kCutMarker));
}

}  // namespace
}  // namespace vorq::response_display
