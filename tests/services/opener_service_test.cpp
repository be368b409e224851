/*
 * Checks which targets an opener service hands to the platform and which it refuses, with a
 * recording opener in place of the real one. The fixture builds a temporary folder tree, a
 * permission table and a service; each request first passes the table's check, and the scopes
 * found there travel with the call into the service. Whatever reaches the opener lands in one
 * shared list, so a test can compare both the answer and what was really opened. Changing the
 * Downloads lookup means building a new service, which also replaces the opener.
 */
#include "services/opener_service.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace quillary::services {
namespace {

namespace fs = std::filesystem;
using shell::Json;

// Answers before open_url or open_path returns, and notes the target even when it then reports a
// failure. An entry in the list therefore means the service let the request through, not that
// opening succeeded.
struct FakeOpener final : platform::Opener {
  // Borrowed from the fixture; it has to be set before the first open, since record writes through
  // it unchecked.
  std::vector<std::pair<std::string, std::string>>* opened;  // kind, target
  std::optional<std::string> failure;
  void open_url(const std::string& url, Done done) override { record("url", url, done); }
  void open_path(const std::string& path, Done done) override { record("path", path, done); }
  void record(const char* kind, const std::string& target, Done& done) {
    opened->emplace_back(kind, target);
    if (failure) done(platform::host_error(*failure));
    else done(platform::ok_status());
  }
};

class OpenerServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/quillary-opener-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    // Expected paths are compared as plain strings, so a symlink in the temporary path itself must
    // be resolved first.
    root = fs::canonical(pattern);
    fs::create_directories(root / "Downloads" / "sub");
    std::ofstream(root / "Downloads" / "Quillary-setup.exe") << "MZ";
    std::ofstream(root / "outside.exe") << "MZ";
    // The name sits directly inside Downloads while the file it leads to does not.
    fs::create_symlink(root / "outside.exe", root / "Downloads" / "innocent.exe");
    make_service(root / "Downloads");
  }
  void TearDown() override { fs::remove_all(root); }

  // Passing nullopt makes the folder lookup fail. Each call discards the former service and its
  // opener, so a failure has to be set on `fake` afterwards.
  void make_service(std::optional<fs::path> downloads) {
    auto opener = std::make_unique<FakeOpener>();
    opener->opened = &opened;
    fake = opener.get();
    service = std::make_unique<OpenerService>(table, std::move(opener), [downloads]() -> platform::Result<std::string> {
      if (!downloads) return platform::host_error("no Downloads folder");
      return downloads->string();
    });
  }

  /// Runs one operation through the permission check, as the bridge does.
  platform::Result<Json> call(const std::string& operation, Json args) {
    shell::Call call;
    call.command = "opener:" + operation;
    call.args = std::move(args);
    call.caller = {"main", true};
    auto check = table.check(call.command, "main", true);
    // A refused command ends here and never reaches the service.
    if (!check.allowed) return platform::host_error(check.refusal);
    call.scopes = check.scopes;
    std::optional<platform::Result<Json>> answer;
    // The responder writes to a local by reference, so the answer must arrive before invoke
    // returns.
    service->invoke(operation, call, shell::Responder([&](platform::Result<Json> r) { answer = std::move(r); }));
    EXPECT_TRUE(answer.has_value());
    return answer ? std::move(*answer) : platform::host_error("no answer");
  }

  const context::PermissionTable table =
      context::PermissionTable::build({"https://api.vantor.app", "https://vantor.app", "https://quillary.app"});
  fs::path root;
  std::vector<std::pair<std::string, std::string>> opened;
  FakeOpener* fake = nullptr;
  std::unique_ptr<OpenerService> service;
};

TEST_F(OpenerServiceTest, OpensUrlsOfTheSitesOnly) {
  struct Case {
    std::string url;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"https://vantor.app/signup", "https://vantor.app/signup"},
      {"https://vantor.app", "https://vantor.app/"},
      {"https://www.vantor.app/help", "https://www.vantor.app/help"},
      {"https://quillary.app/", "https://quillary.app/"},
      {"HTTPS://Quillary.App:443/downloads", "https://Quillary.App/downloads"},
      {"https://api.vantor.app.evil.test/", std::nullopt},
      {"http://vantor.app/signup", std::nullopt},
      {"https://x@vantor.app/", std::nullopt},
      {"https://example.com/", std::nullopt},
      {"mailto:help@vantor.app", std::nullopt},
  };
  for (const auto& c : cases) {
    opened.clear();
    auto answer = call("open_url", {{"url", c.url}});
    if (c.opened) {
      ASSERT_TRUE(answer.ok()) << c.url << ": " << answer.error().message;
      EXPECT_TRUE(answer->is_null());
      EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"url", *c.opened}})) << c.url;
    } else {
      ASSERT_FALSE(answer.ok()) << c.url;
      // The refusal quotes the URL as the caller wrote it, not the normalized form.
      EXPECT_EQ(answer.error().message, "Not allowed to open url " + c.url);
      EXPECT_TRUE(opened.empty()) << c.url;
    }
  }
}

TEST_F(OpenerServiceTest, OpensFilesDirectlyInsideDownloadsOnly) {
  const std::string d = (root / "Downloads").string();
  struct Case {
    std::string path;
    std::optional<std::string> opened;
  };
  // Paths are judged by where they lead: "sub/.." folds back into Downloads and passes, while the
  // symlink and the relative name are refused.
  const Case cases[] = {
      {d + "/Quillary-setup.exe", d + "/Quillary-setup.exe"},
      {d + "/sub/../Quillary-setup.exe", d + "/Quillary-setup.exe"},
      {d + "/sub/Quillary-setup.exe", std::nullopt},
      {d + "/../outside.exe", std::nullopt},
      {d + "/innocent.exe", std::nullopt},
      {(root / "outside.exe").string(), std::nullopt},
      {"Quillary-setup.exe", std::nullopt},
  };
  for (const auto& c : cases) {
    opened.clear();
    auto answer = call("open_path", {{"path", c.path}});
    if (c.opened) {
      ASSERT_TRUE(answer.ok()) << c.path << ": " << answer.error().message;
      EXPECT_EQ(opened, (std::vector<std::pair<std::string, std::string>>{{"path", *c.opened}})) << c.path;
    } else {
      ASSERT_FALSE(answer.ok()) << c.path;
      EXPECT_EQ(answer.error().message, "Not allowed to open path " + c.path);
      EXPECT_TRUE(opened.empty()) << c.path;
    }
  }
}

TEST_F(OpenerServiceTest, FailuresAndBadArgumentsAreReported) {
  make_service(std::nullopt);
  const std::string setup = (root / "Downloads" / "Quillary-setup.exe").string();
  // A failed folder lookup shows up as the ordinary refusal; its own text does not reach the
  // caller.
  EXPECT_EQ(call("open_path", {{"path", setup}}).error().message, "Not allowed to open path " + setup);

  make_service(root / "Downloads");
  fake->failure = "no handler for this file";
  EXPECT_EQ(call("open_path", {{"path", setup}}).error().message, "no handler for this file");
  EXPECT_FALSE(call("open_url", Json::object()).ok());
  EXPECT_FALSE(call("open_url", {{"url", 3}}).ok());
  EXPECT_FALSE(call("open_path", {{"path", nullptr}}).ok());
  EXPECT_EQ(call("reveal_in_folder", {{"path", setup}}).error().message,
            "Command opener:reveal_in_folder not allowed by ACL");
  // Only the open that failed with "no handler for this file" got as far as the opener.
  EXPECT_TRUE(opened.size() == 1);
}

}  // namespace
}  // namespace quillary::services
