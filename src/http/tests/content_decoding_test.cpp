/*
 * Checks how response bodies are decoded and how their codings are collected from headers. Inputs
 * are compressed at run time with zlib and Brotli, so results are compared with the original text
 * and no compressed bytes are stored. The cases cover what decodes, what must yield nothing, and
 * the exact edge of the size limit.
 */
#include "http/content_decoding.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

namespace vorq::http {
namespace {

// `text` compressed by zlib in the framing `window_bits` chooses (31 gzip,
// 15 zlib, -15 bare deflate).
std::string deflated(const std::string& text, int window_bits) {
  z_stream stream{};
  // EXPECT is used because ASSERT returns void on failure and would not compile in a function that
  // returns a string.
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, window_bits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // deflateBound needs the initialised stream and gives room for the worst case, so a single
  // Z_FINISH call can end the stream; total_out later trims the spare bytes.
  std::string out(deflateBound(&stream, text.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string gzipped(const std::string& text) { return deflated(text, 31); }

std::string brotlied(const std::string& text) {
  std::string out(BrotliEncoderMaxCompressedSize(text.size()), '\0');
  // Goes in as the buffer's capacity and comes back as the number of bytes written.
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(BROTLI_DEFAULT_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, text.size(),
                                    reinterpret_cast<const std::uint8_t*>(text.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

const std::string kText = R"({"greeting":"hello","list":[1,2,3,4,5,6,7,8,9,10]})";

TEST(ContentDecoding, UndoesEachKnownCodingAndStacksOfThem) {
  struct Case {
    std::string encodings;
    std::string body;
  };
  // Besides the plain codings, these pin down that names match in any letter case, that blank list
  // elements are skipped and that an empty coding list leaves the body as it is.
  const std::vector<Case> cases = {
      {"gzip", gzipped(kText)},
      {"x-gzip", gzipped(kText)},
      {"GZIP", gzipped(kText)},
      {"deflate", deflated(kText, 15)},
      {"deflate", deflated(kText, -15)},  // bare deflate data, as some servers send it
      {"br", brotlied(kText)},
      {"identity", kText},
      {"", kText},
      {"gzip, br", brotlied(gzipped(kText))},  // the last coding applied is undone first
      {" br ,, identity", brotlied(kText)},
      {"gzip", gzipped("hello ") + gzipped("world")},  // two gzip members
  };
  for (const Case& item : cases) {
    // Only the two-member body differs from kText: its members decode to "hello " and "world",
    // joined in order.
    const std::string expected = item.body == gzipped("hello ") + gzipped("world") ? "hello world" : kText;
    EXPECT_EQ(decode_content(item.encodings, item.body), expected) << item.encodings;
  }
}

TEST(ContentDecoding, GivesNothingForWhatItCannotUndo) {
  const std::string gzip = gzipped(kText);
  // Partly decoded text is not an acceptable answer: one unknown layer or a missing end refuses
  // the whole body. An empty body labelled gzip is refused too, since it lacks even a gzip header.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"compress", "abc"},                      // a coding it does not know
      {"gzip, zstd", gzip},                     // one unknown coding in a stack
      {"gzip", "plain text"},                   // a label that lies
      {"gzip", gzip.substr(0, gzip.size() / 2)},  // cut short
      {"br", brotlied(kText).substr(0, 10)},
      {"deflate", "not deflate data"},
      {"gzip", ""},
  };
  for (const auto& [encodings, body] : cases) {
    // Several cases share the label gzip, so the body size is printed to tell them apart.
    EXPECT_EQ(decode_content(encodings, body), std::nullopt) << encodings << " " << body.size();
  }
}

TEST(ContentDecoding, StopsAtTheSizeLimit) {
  // The limit is inclusive and counts decoded bytes: 1048576 zeros pass at 1048576 and are refused
  // at 1048575.
  const std::size_t limit = 1024 * 1024;
  const std::string zeros(limit, '\0');
  for (const auto& [encodings, body] : std::vector<std::pair<std::string, std::string>>{
           {"gzip", gzipped(zeros)}, {"br", brotlied(zeros)}, {"deflate", deflated(zeros, 15)}}) {
    ASSERT_LT(body.size(), 4096u) << "a small answer that stands for a large one";
    EXPECT_EQ(decode_content(encodings, body, limit), zeros) << encodings;
    EXPECT_EQ(decode_content(encodings, body, limit - 1), std::nullopt) << encodings;
    // A leading identity must not lift the limit from the coding after it.
    EXPECT_EQ(decode_content("identity, " + encodings, body, limit - 1), std::nullopt) << encodings;
  }
}

TEST(ContentDecoding, GathersTheCodingsOfEveryContentEncodingHeader) {
  const HeaderList headers = {
      {"Content-Type", "text/plain"}, {"content-encoding", "gzip"}, {"X-Other", "1"}, {"Content-Encoding", "br"}};
  // Both spellings of the header name count, and the values join in arrival order with a bare
  // comma, a list form decode_content can take.
  EXPECT_EQ(content_encoding_of(headers), "gzip,br");
  EXPECT_EQ(content_encoding_of({{"Content-Type", "text/plain"}}), "");
}

}  // namespace
}  // namespace vorq::http
