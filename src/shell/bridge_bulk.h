#pragma once

#include <webkit2/webkit2.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorq::shell {

// Carries the page bridge's long arguments and long answers as bytes, as
// requests on the app's own scheme. A script message must become a
// JavaScript string on the window's thread: a 5 MB answer made that way
// held the thread for tens of milliseconds, and an argument went in some
// eighty posted parts. A request's body and a response's bytes cross
// without that.
//
// A long argument is the bodies of POSTs to argument/<id>, in order, of up
// to a mebibyte each (a larger one would hold the window's thread while
// WebKit takes it in; two at once did too); once they have been read, the
// page posts the call's message naming that id, so calls still reach their
// commands in the page's order. A long answer is kept under a number that the call's reply
// carries; the page takes it once, in parts it fetches at once with GETs of
// answer/<number>/<part>/<parts>: WebKit hands a scheme response to the
// page in small reads, one turn of the window's loop each, and parts taken
// at once share the turns. Parts are cut between UTF-8 sequences.
//
// Security: a request is served only when it comes from the app's own view
// showing the app's page and carries the bridge's token, which only the top
// frame's bridge script knows. Main thread only.
class BridgeBulk {
 public:
  // Paths under the app's scheme that belong to the bridge.
  static constexpr const char* kPath = "/__bridge/";
  // Answers longer than this go as bytes.
  static constexpr std::size_t kLongAnswerBytes = 64 * 1024;
  // The most parts the page may take one answer in.
  static constexpr std::uint64_t kMaxAnswerParts = 64;

  // Receives the text of one POST of a long argument, in pieces, under the
  // page's id.
  using ArgumentRead = std::function<void(std::uint64_t id, std::vector<std::string> pieces)>;

  BridgeBulk(std::string token, ArgumentRead argument_read);
  BridgeBulk(const BridgeBulk&) = delete;
  BridgeBulk& operator=(const BridgeBulk&) = delete;

  static bool is_bridge_path(const char* path);

  // Serves one request under kPath. `from_app_page`: it came from the app's
  // view while it shows the app's page.
  void serve(WebKitURISchemeRequest* request, bool from_app_page);

  // Keeps a long answer until the page takes it; answers its number.
  std::uint64_t keep_answer(std::string json_text);

  // The page was replaced: answers nobody will take are dropped, and
  // arguments still being read are not handed on.
  void forget();

 private:
  struct Reading;
  struct KeptAnswer {
    std::unique_ptr<GBytes, void (*)(GBytes*)> bytes;
    std::vector<bool> taken;  // by part, once the page has said how many
  };
  static void read_cb(GObject* stream, GAsyncResult* result, gpointer reading);
  static void read_next(Reading* reading);
  bool has_token(WebKitURISchemeRequest* request) const;
  void take_answer(WebKitURISchemeRequest* request, std::uint64_t number, std::uint64_t part, std::uint64_t parts);

  std::string token_;
  ArgumentRead argument_read_;
  std::map<std::uint64_t, KeptAnswer> answers_;
  std::uint64_t next_answer_ = 1;
  std::uint64_t page_ = 0;  // counts page replacements
};

}  // namespace vorq::shell
