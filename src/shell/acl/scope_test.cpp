/*
 * Tests the path and URL scope checks. The path tests build a real directory tree with links in a
 * temporary directory, map base directories onto it through a lookup of their own, and compare
 * what allowed_path returns with the expected resolved location. The whole-name comparison and the
 * URL check touch no files, so they run as plain tests with literal input. Paths in the tree are
 * built from the fixture's canonical root, because the code under test answers with canonical
 * paths.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "shell/acl/path_scope.h"
#include "shell/acl/url_scope.h"

namespace vorq::shell::acl {
namespace {

namespace fs = std::filesystem;

// A small tree with the base directories, a sibling that shares the home's
// name as a prefix, links that lead in and out, and a Downloads folder that
// is itself a link.
class PathScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and afterwards
    // this string holds the name of the created directory.
    std::string pattern = (fs::temp_directory_path() / "vorq-scope-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The system's temporary directory may itself be reached through a link; without this step the
    // expected paths would then differ from the resolved ones.
    root_ = fs::canonical(pattern);
    for (const char* dir : {"home/docs", "home2", "outside", "downloads-real", "tmp"}) fs::create_directories(root_ / dir);
    for (const char* file : {"home/docs/a.txt", "home2/b.txt", "outside/secret.txt", "downloads-real/setup.bin",
                             "tmp/t.txt"}) {
      std::ofstream(root_ / file) << "x";
    }
    // link-out lies in home but leads to a sibling of it, so a path spelled below home can have
    // its real target elsewhere.
    fs::create_directory_symlink(root_ / "outside", root_ / "home/link-out");
    fs::create_directory_symlink(root_ / "home/docs", root_ / "home/link-in");
    fs::create_symlink(root_ / "outside/missing.txt", root_ / "home/dangling");
    fs::create_directory_symlink(root_ / "downloads-real", root_ / "downloads");
    // Download is given as the link, not as the directory it leads to, and Temp ends in a slash;
    // both must still match resolved targets. Kinds without an entry, such as Document, get no
    // answer from the lookup.
    dirs_ = {{BaseDir::Home, root_ / "home"}, {BaseDir::Download, root_ / "downloads"}, {BaseDir::Temp, root_ / "tmp/"}};
  }

  void TearDown() override { fs::remove_all(root_); }

  // The function reads dirs_ when it is called, so later changes to the map are seen. It captures
  // the fixture and must not outlive it.
  BaseDirLookup lookup() const {
    return [this](BaseDir dir) -> std::optional<fs::path> {
      auto it = dirs_.find(dir);
      if (it == dirs_.end()) return std::nullopt;
      return it->second;
    };
  }

  fs::path root_;
  std::map<BaseDir, fs::path> dirs_;
};

TEST_F(PathScopeTest, JudgesTheRealTargetOfAPath) {
  const PathScope home_only{{BaseDir::Home}};
  // The read and write scopes differ in Temp alone, so the temp file cases show that the answer
  // depends on the scope and not just on the path.
  const PathScope read_scope{{BaseDir::Home, BaseDir::Download, BaseDir::Temp, BaseDir::Document}};
  const PathScope write_scope{{BaseDir::Home, BaseDir::Download, BaseDir::Document}};
  struct Case {
    const char* name;
    std::string path;
    const PathScope& scope;
    std::optional<std::string> target;  // relative to root; nothing = refused
  };
  const std::string r = root_.string();
  // In "dot-dot out of a missing dir" the path cannot be followed through "nothing", and neither
  // can its parent, so it is refused without the dots being folded as text. In "link leading out,
  // new file" the parent resolves to "outside", which makes the target "outside/new.txt", not
  // below home. The NUL is appended as a one-character string because a plain literal would end at
  // it.
  const std::vector<Case> cases = {
      {"file in home", r + "/home/docs/a.txt", home_only, "home/docs/a.txt"},
      {"home itself", r + "/home", home_only, "home"},
      {"dot-dot inside home", r + "/home/docs/../docs/a.txt", home_only, "home/docs/a.txt"},
      {"dot-dot out of home", r + "/home/../outside/secret.txt", home_only, std::nullopt},
      {"dot-dot out of a missing dir", r + "/home/nothing/../../outside/secret.txt", home_only, std::nullopt},
      {"link leading out", r + "/home/link-out/secret.txt", home_only, std::nullopt},
      {"link leading out, new file", r + "/home/link-out/new.txt", home_only, std::nullopt},
      {"link staying in", r + "/home/link-in/a.txt", home_only, "home/docs/a.txt"},
      {"new file judged by its parent", r + "/home/docs/new.json", home_only, "home/docs/new.json"},
      {"dangling link judged as itself", r + "/home/dangling", home_only, "home/dangling"},
      {"missing parent", r + "/home/nothing/new.json", home_only, std::nullopt},
      {"sibling sharing the prefix", r + "/home2/b.txt", home_only, std::nullopt},
      {"relative path", "home/docs/a.txt", home_only, std::nullopt},
      {"empty path", "", home_only, std::nullopt},
      {"NUL byte", r + "/home/docs/a.txt" + std::string(1, '\0') + "x", home_only, std::nullopt},
      {"trailing dot-dot of a missing path", r + "/home/nothing/..", home_only, std::nullopt},
      {"Downloads reached through its link", r + "/downloads/setup.bin", read_scope, "downloads-real/setup.bin"},
      {"Downloads reached directly", r + "/downloads-real/setup.bin", read_scope, "downloads-real/setup.bin"},
      {"temp file may be read", r + "/tmp/t.txt", read_scope, "tmp/t.txt"},
      {"temp file may not be written", r + "/tmp/t.txt", write_scope, std::nullopt},
      {"new temp file may not be written", r + "/tmp/new.txt", write_scope, std::nullopt},
      {"undeterminable base allows nothing", r + "/home/docs/a.txt", PathScope{{BaseDir::Document}}, std::nullopt},
      {"system file", "/etc/passwd", read_scope, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto target = allowed_path(c.path, c.scope, lookup());
    if (c.target) {
      // The assertion guards the dereference on the next line, and so ends the table at the first
      // path that is wrongly refused.
      ASSERT_TRUE(target.has_value()) << c.name;
      EXPECT_EQ(*target, root_ / *c.target) << c.name;
    } else {
      EXPECT_FALSE(target.has_value()) << c.name << " → " << target.value_or("");
    }
  }
}

TEST_F(PathScopeTest, ADataDirectoryCreatedLaterIsInScopeOnceItExists) {
  dirs_[BaseDir::AppData] = root_ / "home/.local/share/app";
  const PathScope scope{{BaseDir::AppData}};
  // Refused because neither the file nor its parent directory exists, which leaves no target to
  // compare with the base.
  EXPECT_FALSE(allowed_path((root_ / "home/.local/share/app/x.json").string(), scope, lookup()));
  fs::create_directories(root_ / "home/.local/share/app");
  // The file is still missing, but its parent now resolves. The base is looked up and resolved
  // again on each call, so no earlier answer stands in the way.
  EXPECT_EQ(allowed_path((root_ / "home/.local/share/app/x.json").string(), scope, lookup()),
            root_ / "home/.local/share/app/x.json");
}

// The comparison goes name by name: "ann2" differs from "ann", and "/home" runs out before the
// base does. For the base "/" the root is the one element to match, so "/etc" lies within it.
TEST(IsWithin, ComparesWholeNames) {
  EXPECT_TRUE(is_within("/home/ann/x", "/home/ann"));
  EXPECT_TRUE(is_within("/home/ann", "/home/ann"));
  EXPECT_TRUE(is_within("/etc", "/"));
  EXPECT_FALSE(is_within("/home/ann2/x", "/home/ann"));
  EXPECT_FALSE(is_within("/home", "/home/ann"));
}

TEST(UrlScope, AllowsOnlyTheListedSchemes) {
  // The prefixes are written in lower case, as the parser would store them, because allowed_url
  // lowers the scheme of the URL alone. "http:/example.com" has a listed scheme but lacks the
  // second slash of its prefix, so the whole prefix counts, not the scheme by itself.
  const UrlScope scope{{"mailto:", "tel:", "http://", "https://"}};
  const std::vector<std::pair<std::string, bool>> cases = {
      {"https://example.com/page?q=1", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:someone@example.com", true},
      {"tel:+441234567", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"vorq://localhost/index.html", false},
      {"ftp://example.com", false},
      {"http:/example.com", false},
      {"httpx://example.com", false},
      {" https://example.com", false},
      {"https://exa mple.com", false},
      {"https://example.com\n", false},
      {"//example.com", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(allowed_url(url, scope), allowed) << url;
}

}  // namespace
}  // namespace vorq::shell::acl
