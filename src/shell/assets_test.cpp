/*
 * Checks the embedded assets against the fixture files they were made from. Lookups are tested for
 * the entry that answers, its type, its body and its size, and the script hash list is recomputed
 * from the fixture bytes with libsodium.
 */
#include "shell/assets.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <sstream>

namespace vorq::shell {
namespace {

std::string fixture(const std::string& relative) {
  std::ifstream in(std::string(VORQ_ASSET_FIXTURE) + relative, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

TEST(Assets, ServesExactPathThenHtmlThenIndex) {
  struct Case {
    const char* path;
    const char* key;
    const char* type;
  };
  for (const Case& c : {Case{"/assets/app.js", "/assets/app.js", "text/javascript"},
                        Case{"/assets/site.css", "/assets/site.css", "text/css"},
                        Case{"/login", "/login.html", "text/html"},
                        Case{"/referral", "/index.html", "text/html"},
                        Case{"/", "/index.html", "text/html"},
                        Case{"/assets/missing.js", "/index.html", "text/html"}}) {
    auto asset = serve_asset(c.path);
    ASSERT_TRUE(asset) << c.path;
    EXPECT_EQ(asset->key, c.key) << c.path;
    EXPECT_EQ(asset->content_type, c.type) << c.path;
    EXPECT_EQ(asset->body, fixture(c.key)) << c.path;
    // The size comes from the table while the body is decoded, so this ties the two together.
    EXPECT_EQ(served_size(c.path), asset->body.size()) << c.path;
  }
}

TEST(Assets, IdenticalFilesDecompressToTheSameBody) {
  EXPECT_EQ(serve_asset("/assets/copy.js")->body, serve_asset("/assets/app.js")->body);
}

TEST(Assets, ScriptHashesAreSha256OfTheDecompressedScripts) {
  // sodium_init returns 1 when the library was already set up, so only a negative value is a
  // failure.
  ASSERT_GE(sodium_init(), 0);
  auto source_of = [](const std::string& bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // The encoded length counts the closing NUL, which lets the buffer be read as a C string
    // below.
    char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
    sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
    return "'sha256-" + std::string(base64) + "'";
  };
  const auto hashes = script_hash_sources();
  ASSERT_EQ(hashes.size(), 2u);  // app.js and copy.js, not the stylesheet
  // Both hashes are compared with app.js because copy.js holds the same bytes, so the order of the
  // list doesn't matter.
  for (const auto& hash : hashes) EXPECT_EQ(hash, source_of(fixture("/assets/app.js")));
}

}  // namespace
}  // namespace vorq::shell
