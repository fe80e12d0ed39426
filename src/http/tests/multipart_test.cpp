/*
 * Checks how a multipart part is read from JSON and how a list of such parts becomes a form.
 * Accepted records are an object or an array of five, and refused ones throw
 * std::invalid_argument. The last test writes a real file and passes payloads to build_form, whose
 * variant holds the finished parts at index 0 or an error text at index 1.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "http/multipart.h"
#include "loopback.h"

namespace vorq::http {
namespace {

TEST(MultipartPayload, ReadsObjectsAndFiveValueArrays) {
  const auto object = nlohmann::json::parse(
      R"({"kind":"file","fieldName":"f","value":null,"filePath":"/p","fileName":"n","extra":1})");
  const auto part = object.get<MultipartPartPayload>();
  EXPECT_EQ(part.kind, "file");
  EXPECT_EQ(part.field_name, "f");
  EXPECT_FALSE(part.value);
  EXPECT_EQ(part.file_path, "/p");
  EXPECT_EQ(part.file_name, "n");

  // The array form goes by position, so the third entry, "v", lands in value.
  const auto array = nlohmann::json::parse(R"(["text","t","v",null,null])").get<MultipartPartPayload>();
  EXPECT_EQ(array.kind, "text");
  EXPECT_EQ(array.value, "v");
}

TEST(MultipartPayload, RefusesBrokenPartsNamingTheRecord) {
  struct Case {
    const char* json;
    const char* message_contains;
  };
  const std::vector<Case> cases = {
      {R"({"fieldName":"f"})", "missing field `kind`"},
      {R"({"kind":"text"})", "missing field `fieldName`"},
      {R"({"kind":1,"fieldName":"f"})", "expected a string"},
      {R"({"kind":"text","fieldName":"f","value":3})", "expected a string"},
      {R"(["text","f"])", "struct MultipartPartPayload with 5 elements"},
      {R"("text")", "expected struct MultipartPartPayload"},
  };
  for (const auto& c : cases) {
    // Only std::invalid_argument is caught; another exception type would leave the loop and fail
    // the test.
    try {
      (void)nlohmann::json::parse(c.json).get<MultipartPartPayload>();
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const std::invalid_argument& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_contains), std::string::npos) << c.json << ": " << error.what();
    }
  }
}

TEST(BuildForm, ReadsFilesInOrderAndStopsAtTheFirstFailure) {
  testing::TempDir dir;
  const auto file = dir.path() / "data.bin";
  // The length 4 keeps the leading zero byte, which would otherwise end the string at once. The
  // temporary stream closes at the end of this statement, so the bytes are in the file before
  // build_form reads it.
  std::ofstream(file, std::ios::binary) << std::string("\x00\x01zz", 4);
  const std::string path = file.string();

  auto form = build_form({{"text", "t", std::nullopt, std::nullopt, std::nullopt},
                          {"file", "f", std::nullopt, path, std::string("  ")},
                          {"file", "g", std::nullopt, path, std::string(" named ")}});
  ASSERT_EQ(form.index(), 0u);
  const auto& parts = std::get<0>(form);
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0].data, "");
  EXPECT_FALSE(parts[0].file_name);
  EXPECT_EQ(parts[1].data, std::string("\x00\x01zz", 4));
  EXPECT_EQ(parts[1].file_name, "file");     // a blank name falls back
  EXPECT_EQ(parts[2].file_name, " named ");  // sent untrimmed

  // Both parts are unusable, but only one message comes back: it is about the blank path of the
  // first, not about /nope.
  auto blank = build_form({{"file", "f", std::nullopt, std::string(" \t"), std::nullopt},
                           {"file", "g", std::nullopt, std::string("/nope"), std::nullopt}});
  EXPECT_EQ(std::get<1>(blank), "Multipart file path is missing");

  const std::string missing = (dir.path() / "missing").string();
  auto unreadable = build_form({{"file", "f", std::nullopt, missing, std::nullopt}});
  EXPECT_EQ(std::get<1>(unreadable), "Read file failed (" + missing + "): No such file or directory (os error 2)");

  // On Linux open() accepts a directory for reading and read() then fails with EISDIR (21), while
  // a missing file already fails at open() with ENOENT (2).
  auto directory = build_form({{"file", "f", std::nullopt, dir.path().string(), std::nullopt}});
  EXPECT_EQ(std::get<1>(directory), "Read file failed (" + dir.path().string() + "): Is a directory (os error 21)");
}

}  // namespace
}  // namespace vorq::http
