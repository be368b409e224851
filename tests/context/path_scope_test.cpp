#include "path_scope.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quillary::context {
namespace {

namespace fs = std::filesystem;

// A home folder with Downloads (a file, a subfolder, links in and out) and a file outside.
class PathScopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillary-path-scope-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = fs::canonical(pattern);
    downloads = root / "Downloads";
    fs::create_directories(downloads / "sub");
    fs::create_directories(root / "elsewhere");
    touch(downloads / "setup.exe");
    touch(downloads / "sub" / "nested.exe");
    touch(root / "elsewhere" / "evil.exe");
    fs::create_symlink(root / "elsewhere" / "evil.exe", downloads / "link-out.exe");
    fs::create_symlink(downloads / "setup.exe", downloads / "link-in.exe");
    fs::create_symlink(root / "elsewhere", downloads / "dir-out");
    fs::create_symlink(downloads, root / "Downloads-link");
    scope.allow = {{{"path", "$DOWNLOAD/*"}}};
  }
  void TearDown() override { fs::remove_all(root); }
  static void touch(const fs::path& path) { std::ofstream(path) << "x"; }

  std::optional<std::string> check(const std::string& path, const fs::path& folder) const {
    return path_allowed(scope, path, PathVariables{folder.string()});
  }

  fs::path root, downloads;
  ScopeLists scope;
};

TEST_F(PathScopeTest, AdmitsOnlyEntriesDirectlyInsideTheCanonicalDownloadsFolder) {
  const std::string d = downloads.string();
  const std::string setup = d + "/setup.exe";
  struct Case {
    std::string path;
    std::optional<std::string> opened;  // the canonical path, or refused
  };
  const Case cases[] = {
      {setup, setup},
      {d + "/not-yet-downloaded.exe", d + "/not-yet-downloaded.exe"},
      {d + "/sub/../setup.exe", setup},
      {d + "/./setup.exe", setup},
      {d + "/link-in.exe", setup},
      {d + "/sub/nested.exe", std::nullopt},           // a subfolder
      {d + "/sub", d + "/sub"},                        // the subfolder itself is directly inside
      {d + "/../elsewhere/evil.exe", std::nullopt},    // ".." out of the folder
      {d + "/link-out.exe", std::nullopt},             // a link that leads out
      {d + "/dir-out/evil.exe", std::nullopt},         // through a linked folder
      {d + "/dir-out/new.exe", std::nullopt},
      {d, std::nullopt},                               // the folder itself
      {d + "/", std::nullopt},
      {d + "/..", std::nullopt},
      {d + "/missing/new.exe", std::nullopt},
      {"setup.exe", std::nullopt},                     // relative
      {"Downloads/setup.exe", std::nullopt},
      {"", std::nullopt},
      {(root / "elsewhere" / "evil.exe").string(), std::nullopt},
      {root.string() + "/Downloads-link/setup.exe", setup},
  };
  for (const auto& c : cases) EXPECT_EQ(check(c.path, downloads), c.opened) << c.path;
}

TEST_F(PathScopeTest, DownloadsFolderBehindALinkIsResolved) {
  const fs::path linked = root / "Downloads-link";
  EXPECT_EQ(check(linked.string() + "/setup.exe", linked), downloads.string() + "/setup.exe");
  EXPECT_EQ(check(downloads.string() + "/setup.exe", linked), downloads.string() + "/setup.exe");
  EXPECT_EQ(check(linked.string() + "/sub/nested.exe", linked), std::nullopt);
}

TEST_F(PathScopeTest, UnknownDownloadsFolderAdmitsNothing) {
  EXPECT_EQ(check(downloads.string() + "/setup.exe", fs::path()), std::nullopt);
}

TEST_F(PathScopeTest, GlobalScopeAdmitsEveryPathUnchanged) {
  ScopeLists global;
  global.allow = {{{"path", "**"}}};
  for (const std::string path : {"/etc/hosts", "relative/file.txt", "/tmp/../x", "C:/Users/me/Book.qlp"})
    EXPECT_EQ(path_allowed(global, path, {}), path);
  global.deny = {{{"path", "$DOWNLOAD/*"}}};
  EXPECT_EQ(path_allowed(global, downloads.string() + "/setup.exe", PathVariables{downloads.string()}), std::nullopt);
  EXPECT_EQ(path_allowed(global, "/etc/hosts", PathVariables{downloads.string()}), "/etc/hosts");
}

}  // namespace
}  // namespace quillary::context
