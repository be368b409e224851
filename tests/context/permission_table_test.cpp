#include "permission_table.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace quillary::context {
namespace {

const ServiceHosts kHosts{"https://api.vantor.app", "https://vantor.app", "https://quillary.app"};

const PermissionTable& table() {
  static const PermissionTable table = PermissionTable::build(kHosts);
  return table;
}

TEST(PermissionTableTest, Grants122OperationsOf13Services) {
  std::set<std::string> services;
  for (const auto& [name, grants] : table().allowed()) {
    const auto colon = name.find(':');
    ASSERT_NE(colon, std::string::npos) << name;
    services.insert(name.substr(0, colon));
    for (const auto& grant : grants) {
      EXPECT_EQ(grant.windows, std::vector<std::string>{"main"}) << name;
      EXPECT_TRUE(grant.webviews.empty()) << name;
      EXPECT_TRUE(grant.local) << name;
    }
  }
  EXPECT_EQ(table().allowed().size(), 122u);
  EXPECT_EQ(services, (std::set<std::string>{"app", "dialog", "event", "fs", "http", "image", "menu", "opener", "path",
                                             "resources", "tray", "webview", "window"}));
  EXPECT_TRUE(table().denied().empty());
  EXPECT_EQ(table().catalog().manifests, 15);
  EXPECT_EQ(table().catalog().permissions, 495);
  EXPECT_EQ(table().catalog().permission_sets, 151);
  EXPECT_FALSE(table().app_commands_have_manifest());
}

struct GrantCase {
  const char* name;
  std::size_t copies;
  int scope;  // 0: none
};

class GrantTest : public ::testing::TestWithParam<GrantCase> {};

TEST_P(GrantTest, MainWindowPassesWithTheOperationsScopes) {
  const GrantCase& c = GetParam();
  const auto check = table().check(c.name, "main", true);
  ASSERT_TRUE(check.allowed) << c.name;
  EXPECT_EQ(check.scopes, std::vector<int>(c.copies, c.scope)) << c.name;
}

TEST_P(GrantTest, OtherWindowsAndForeignPagesAreRefused) {
  const GrantCase& c = GetParam();
  const std::string refusal = std::string("Command ") + c.name + " not allowed by ACL";
  for (const char* label : {"settings", "Main", "main2", "", "*"}) {
    const auto check = table().check(c.name, label, true);
    EXPECT_FALSE(check.allowed) << label;
    EXPECT_EQ(check.refusal, refusal) << label;
    EXPECT_TRUE(check.scopes.empty());
  }
  const auto remote = table().check(c.name, "main", false);
  EXPECT_FALSE(remote.allowed);
  EXPECT_EQ(remote.refusal, refusal);
}

// Every operation the page calls, the duplicated grants and the scoped operations.
INSTANTIATE_TEST_SUITE_P(
    CalledByThePage, GrantTest,
    ::testing::Values(GrantCase{"fs:read_text_file", 2, 0}, GrantCase{"fs:read_file", 1, 0},
                      GrantCase{"fs:write_text_file", 1, 0}, GrantCase{"fs:write_file", 1, 0},
                      GrantCase{"fs:read_dir", 2, 0}, GrantCase{"fs:exists", 2, 0}, GrantCase{"fs:mkdir", 2, 0},
                      GrantCase{"fs:remove", 1, 0}, GrantCase{"fs:entry_kind", 1, 0},
                      GrantCase{"fs:lock", 1, 0}, GrantCase{"fs:unlock", 1, 0}, GrantCase{"dialog:message", 3, 0},
                      GrantCase{"dialog:open", 2, 0}, GrantCase{"dialog:save", 2, 0},
                      GrantCase{"window:set_title", 1, 0}, GrantCase{"window:close", 1, 0},
                      GrantCase{"window:destroy", 1, 0}, GrantCase{"event:listen", 1, 0},
                      GrantCase{"event:unlisten", 1, 0}, GrantCase{"path:resolve_directory", 1, 0},
                      GrantCase{"path:join", 1, 0}, GrantCase{"app:version", 1, 0}, GrantCase{"app:name", 1, 0},
                      GrantCase{"app:identifier", 1, 0}, GrantCase{"http:fetch", 1, kHttpFetchScope},
                      GrantCase{"http:fetch_cancel", 1, kHttpCancelScope},
                      GrantCase{"http:fetch_send", 1, kHttpSendScope},
                      GrantCase{"http:fetch_read_body", 1, kHttpReadBodyScope},
                      GrantCase{"http:fetch_cancel_body", 1, kHttpCancelBodyScope},
                      GrantCase{"opener:open_path", 1, kOpenerPathScope},
                      GrantCase{"opener:open_url", 1, kOpenerUrlScope},
                      GrantCase{"webview:toggle_developer_tools", 1, 0}, GrantCase{"window:toggle_maximize", 1, 0}));

TEST(PermissionTableTest, EveryGrantedOperationPassesFromMain) {
  for (const auto& [name, grants] : table().allowed()) {
    const auto check = table().check(name, "main", true);
    EXPECT_TRUE(check.allowed) << name;
    EXPECT_EQ(check.scopes.size(), grants.size()) << name;
  }
}

TEST(PermissionTableTest, UngrantedNamesAreRefused) {
  for (const char* name : {"opener:reveal_in_folder", "window:set_size", "window:minimize", "window:set_fullscreen",
                           "fs:read", "shell:execute", "launch_file", "store_token", "read_token", "delete_token",
                           "log:log", "http:fetch:extra", "FS:read_file", ":read_file", "fs:"}) {
    const auto check = table().check(name, "main", true);
    EXPECT_FALSE(check.allowed) << name;
    EXPECT_EQ(check.refusal, std::string("Command ") + name + " not allowed by ACL");
  }
}

TEST(PermissionTableTest, ScopesOneToSevenAndTheFileSystemScope) {
  using nlohmann::json;
  const json opener_urls = json::array(
      {{{"url", "https://*.vantor.app/*"}}, {{"url", "https://vantor.app/*"}}, {{"url", "https://quillary.app/*"}}});
  const json http_urls = json::array({{{"url", "https://api.vantor.app/*"}},
                                      {{"url", "https://*.vantor.app/*"}},
                                      {{"url", "https://quillary.app/*"}}});
  ASSERT_NE(table().operation_scope(kOpenerPathScope), nullptr);
  EXPECT_EQ(json(table().operation_scope(kOpenerPathScope)->allow), json::array({{{"path", "$DOWNLOAD/*"}}}));
  EXPECT_EQ(json(table().operation_scope(kOpenerUrlScope)->allow), opener_urls);
  for (int number = kHttpFetchScope; number <= kHttpCancelBodyScope; ++number) {
    ASSERT_NE(table().operation_scope(number), nullptr) << number;
    EXPECT_EQ(json(table().operation_scope(number)->allow), http_urls) << number;
  }
  for (int number = 1; number <= 7; ++number) EXPECT_TRUE(table().operation_scope(number)->deny.empty());
  EXPECT_EQ(table().operation_scope(0), nullptr);
  EXPECT_EQ(table().operation_scope(8), nullptr);

  ASSERT_NE(table().service_scope("fs"), nullptr);
  EXPECT_EQ(json(table().service_scope("fs")->allow), json::array({{{"path", "**"}}}));
  EXPECT_TRUE(table().service_scope("fs")->deny.empty());
  for (const char* service : {"http", "opener", "dialog"}) EXPECT_EQ(table().service_scope(service), nullptr);

  const auto resolved = table().resolve_scope("fs", table().check("fs:read_text_file", "main", true).scopes);
  EXPECT_EQ(json(resolved.allow), json::array({{{"path", "**"}}}));
  EXPECT_EQ(json(table().resolve_scope("http", {kHttpSendScope, kHttpSendScope}).allow), http_urls);
}

TEST(PermissionTableTest, HostsThatDoNotParseStopTheBuild) {
  EXPECT_THROW(PermissionTable::build({"not an address", "https://vantor.app", "https://quillary.app"}),
               std::invalid_argument);
  EXPECT_THROW(PermissionTable::build({"https://api.vantor.app", "https://", "https://quillary.app"}),
               std::invalid_argument);
  EXPECT_EQ(host_of("https://127.0.0.1:18443/base"), "127.0.0.1:18443");
  EXPECT_EQ(host_of("https://API.vantor.app"), "api.vantor.app");
}

}  // namespace
}  // namespace quillary::context
