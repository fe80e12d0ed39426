/*
 * Undoes the content codings of a response body held in memory. The header values are joined into
 * one list, split at the commas and worked through from the back, each step's output being the
 * next step's input. zlib undoes gzip and deflate, the brotli library undoes br; both fill a
 * fixed-size chunk that is appended only while the result stays within the limit. One failed step
 * gives up the whole result, so no half-decoded body is returned.
 */
#include "http/content_decoding.h"

#include <brotli/decode.h>
#include <zlib.h>

#include <climits>
#include <memory>
#include <vector>

#include "http/ascii_case.h"

namespace vorq::http {

namespace {

using detail::equals_ignoring_case;

constexpr std::size_t kChunkBytes = 32 * 1024;

// zlib's window-bits values for the three framings it reads.
constexpr int kGzipFraming = 15 + 16;
constexpr int kZlibFraming = 15;
constexpr int kRawDeflate = -15;

// Checks before it appends, so the result never grows past the limit; a result of exactly
// max_bytes still passes.
bool appended_within_limit(std::string& out, const char* data, std::size_t size, std::size_t max_bytes) {
  if (out.size() + size > max_bytes) return false;
  out.append(data, size);
  return true;
}

bool starts_gzip_member(const z_stream& stream) {
  return stream.avail_in >= 2 && stream.next_in[0] == 0x1f && stream.next_in[1] == 0x8b;
}

std::optional<std::string> inflate_all(std::string_view input, int framing, std::size_t max_bytes) {
  // zlib counts its input in an unsigned int; a longer body would be cut short by the cast below.
  if (input.size() > UINT_MAX) return std::nullopt;
  z_stream stream{};
  if (inflateInit2(&stream, framing) != Z_OK) return std::nullopt;
  // Made only after a successful init, this frees zlib's state on every return below.
  const std::unique_ptr<z_stream, int (*)(z_stream*)> ending(&stream, inflateEnd);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(input.data()));
  stream.avail_in = static_cast<uInt>(input.size());
  std::string out;
  std::vector<char> chunk(kChunkBytes);
  for (;;) {
    stream.next_out = reinterpret_cast<Bytef*>(chunk.data());
    stream.avail_out = static_cast<uInt>(chunk.size());
    const int status = inflate(&stream, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) return std::nullopt;  // damaged or cut short
    // What is left of avail_out is unused room: 70,000 decoded bytes arrive as 32,768, 32,768 and
    // 4,464.
    if (!appended_within_limit(out, chunk.data(), chunk.size() - stream.avail_out, max_bytes)) return std::nullopt;
    if (status == Z_OK) continue;
    // A gzip body may hold several members one after the other; bytes after
    // the last one are ignored, as gzip itself does.
    if (framing != kGzipFraming || !starts_gzip_member(stream)) return out;
    // The reset leaves the input position alone, so decoding goes on at the next member, and its
    // output counts towards the same limit.
    if (inflateReset(&stream) != Z_OK) return std::nullopt;
  }
}

std::optional<std::string> unbrotli(std::string_view input, std::size_t max_bytes) {
  const std::unique_ptr<BrotliDecoderState, void (*)(BrotliDecoderState*)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  if (!state) return std::nullopt;
  std::size_t available_in = input.size();
  const auto* next_in = reinterpret_cast<const std::uint8_t*>(input.data());
  std::string out;
  std::vector<std::uint8_t> chunk(kChunkBytes);
  for (;;) {
    std::size_t available_out = chunk.size();
    std::uint8_t* next_out = chunk.data();
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
    const auto* produced = reinterpret_cast<const char*>(chunk.data());
    if (!appended_within_limit(out, produced, chunk.size() - available_out, max_bytes)) return std::nullopt;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) return out;
    // The whole input was handed over at the start, so a call for more input means the data ends
    // too early.
    if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) return std::nullopt;  // damaged or cut short
  }
}

std::optional<std::string> undo_coding(std::string_view coding, std::string_view body, std::size_t max_bytes) {
  if (equals_ignoring_case(coding, "identity")) {
    if (body.size() > max_bytes) return std::nullopt;
    return std::string(body);
  }
  if (equals_ignoring_case(coding, "gzip") || equals_ignoring_case(coding, "x-gzip")) {
    return inflate_all(body, kGzipFraming, max_bytes);
  }
  if (equals_ignoring_case(coding, "deflate")) {
    // The standard form is zlib-framed; some servers send bare deflate data.
    if (auto framed = inflate_all(body, kZlibFraming, max_bytes)) return framed;
    // Starts over from the first byte with a new zlib state, since the failed attempt's output is
    // discarded.
    return inflate_all(body, kRawDeflate, max_bytes);
  }
  if (equals_ignoring_case(coding, "br")) return unbrotli(body, max_bytes);
  return std::nullopt;
}

// The views point into the caller's text, which must outlive them. Empty entries are dropped:
// "gzip, ,br" gives gzip and br.
std::vector<std::string_view> split_codings(std::string_view encodings) {
  std::vector<std::string_view> codings;
  while (!encodings.empty()) {
    const std::size_t comma = encodings.find(',');
    std::string_view coding = encodings.substr(0, comma);
    // Without a comma the rest is removed whole; npos + 1 would wrap to 0 and the loop would never
    // end.
    encodings.remove_prefix(comma == std::string_view::npos ? encodings.size() : comma + 1);
    while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
    while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
    if (!coding.empty()) codings.push_back(coding);
  }
  return codings;
}

}  // namespace

std::string content_encoding_of(const HeaderList& headers) {
  std::string encodings;
  for (const auto& [name, value] : headers) {
    if (!equals_ignoring_case(name, "Content-Encoding")) continue;
    if (!encodings.empty()) encodings += ',';
    encodings += value;
  }
  return encodings;
}

std::optional<std::string> decode_content(std::string_view encodings, std::string_view body, std::size_t max_bytes) {
  std::string decoded(body);
  const std::vector<std::string_view> codings = split_codings(encodings);
  // For "deflate, gzip" gzip is undone first, then deflate, with the limit applied to each result.
  // When no coding is named, the loop does not run and the body is returned as it came.
  for (auto coding = codings.rbegin(); coding != codings.rend(); ++coding) {
    std::optional<std::string> undone = undo_coding(*coding, decoded, max_bytes);
    if (!undone) return std::nullopt;
    decoded = std::move(*undone);
  }
  return decoded;
}

}  // namespace vorq::http
