#include "url_scope.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace quillary::context {
namespace {

const ServiceHosts kHosts{"https://api.vantor.app", "https://vantor.app", "https://quillary.app"};

struct UrlCase {
  const char* url;
  bool http;    // allowed by the HTTP client's scope
  bool opener;  // allowed by the opener's URL scope
};

class UrlScopeTest : public ::testing::TestWithParam<UrlCase> {
 protected:
  static const PermissionTable& table() {
    static const PermissionTable table = PermissionTable::build(kHosts);
    return table;
  }
};

TEST_P(UrlScopeTest, MatchesOnTheParsedAddress) {
  const UrlCase& c = GetParam();
  for (int number : {kHttpFetchScope, kHttpCancelScope, kHttpSendScope, kHttpReadBodyScope, kHttpCancelBodyScope})
    EXPECT_EQ(url_allowed(*table().operation_scope(number), c.url), c.http) << "HTTP scope " << number;
  EXPECT_EQ(url_allowed(*table().operation_scope(kOpenerUrlScope), c.url), c.opener) << "opener scope";
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, UrlScopeTest,
    ::testing::Values(
        // the three sites, any path
        UrlCase{"https://api.vantor.app/v1/chat/completions", true, true},
        UrlCase{"https://api.vantor.app", true, true},
        UrlCase{"https://quillary.app/updatehashes/v0.9.0.txt", true, true},
        UrlCase{"https://quillary.app/", true, true},
        UrlCase{"https://www.vantor.app/anything?x=1#top", true, true},
        UrlCase{"https://a.b.vantor.app/", true, true},
        // the maker's site itself: the opener only
        UrlCase{"https://vantor.app/signup", false, true},
        UrlCase{"https://vantor.app", false, true},
        // case and the default port do not matter
        UrlCase{"HTTPS://API.Vantor.APP/v1/models", true, true},
        UrlCase{"https://api.vantor.app:443/v1/models", true, true},
        // look-alike hosts
        UrlCase{"https://api.vantor.app.evil.test/", false, false},
        UrlCase{"https://evilvantor.app/", false, false},
        UrlCase{"https://vantor.app.evil.test/", false, false},
        UrlCase{"https://quillary.app.evil.test/", false, false},
        UrlCase{"https://xn--vntor-4ve.app/", false, false},
        UrlCase{"https://v\xd0\xb0ntor.app/", false, false},  // Cyrillic "a"
        UrlCase{"https://vantor.app./", false, false},
        UrlCase{"https://vantor.app%2eevil.test/", false, false},
        // the raw text says one host, the address another
        UrlCase{"https://evil.test/?https://api.vantor.app/", false, false},
        UrlCase{"https://evil.test#.vantor.app/", false, false},
        UrlCase{"https://evil.test/.vantor.app/", false, false},
        UrlCase{"https://api.vantor.app@evil.test/", false, false},
        UrlCase{"https://evil.test\\@api.vantor.app/", false, false},
        // user information is never admitted
        UrlCase{"https://x@vantor.app/", false, false},
        UrlCase{"https://user:secret@api.vantor.app/v1/models", false, false},
        UrlCase{"https://@api.vantor.app/", false, false},
        // other schemes and other ports
        UrlCase{"http://api.vantor.app/v1/models", false, false},
        UrlCase{"http://vantor.app/", false, false},
        UrlCase{"wss://api.vantor.app/", false, false},
        UrlCase{"file:///etc/passwd", false, false},
        UrlCase{"javascript:alert(1)", false, false},
        UrlCase{"https://api.vantor.app:8443/", false, false},
        UrlCase{"https://vantor.app:80/", false, false},
        // not an absolute address
        UrlCase{"", false, false},
        UrlCase{"api.vantor.app/v1/models", false, false},
        UrlCase{"//api.vantor.app/v1/models", false, false},
        UrlCase{"https:api.vantor.app", false, false},
        UrlCase{"https:///v1/models", false, false}));

TEST(UrlPatternTest, PortsInTheConfiguredHostsAreKept) {
  const auto table = PermissionTable::build({"https://127.0.0.1:18443", "https://localhost:18444", "https://127.0.0.1:18445"});
  const auto& http = *table.operation_scope(kHttpFetchScope);
  EXPECT_TRUE(url_allowed(http, "https://127.0.0.1:18443/api/v1/auth/login"));
  EXPECT_TRUE(url_allowed(http, "https://127.0.0.1:18445/latest"));
  EXPECT_TRUE(url_allowed(http, "https://sub.localhost:18444/"));
  EXPECT_FALSE(url_allowed(http, "https://127.0.0.1/latest"));
  EXPECT_FALSE(url_allowed(http, "https://127.0.0.1:18444/latest"));
  EXPECT_FALSE(url_allowed(http, "https://localhost:18443/"));
  EXPECT_TRUE(url_allowed(*table.operation_scope(kOpenerUrlScope), "https://localhost:18444/signup"));
}

TEST(UrlPatternTest, RefusesPatternsOfOtherForms) {
  for (const char* pattern : {"http://vantor.app/*", "https://vantor.app/", "https://vantor.app/x/*", "https://*/*",
                              "https://vantor.app:0/*", "https://vantor.app:99999/*", "https://van tor.app/*",
                              "https://*.*.vantor.app/*", "vantor.app/*"})
    EXPECT_THROW(UrlPattern::parse(pattern), std::invalid_argument) << pattern;
  const auto parsed = UrlPattern::parse("https://*.Vantor.App:443/*");
  EXPECT_TRUE(parsed.subdomains);
  EXPECT_EQ(parsed.host, "vantor.app");
  EXPECT_EQ(parsed.port, -1);
}

TEST(UrlPatternTest, DenyEntriesWin) {
  ScopeLists scope;
  scope.allow = {{{"url", "https://*.vantor.app/*"}}};
  scope.deny = {{{"url", "https://admin.vantor.app/*"}}};
  EXPECT_TRUE(url_allowed(scope, "https://api.vantor.app/"));
  EXPECT_FALSE(url_allowed(scope, "https://admin.vantor.app/"));
  // Entries of another kind cover nothing.
  scope.allow.push_back({{"path", "**"}});
  EXPECT_FALSE(url_allowed(scope, "https://quillary.app/"));
}

}  // namespace
}  // namespace quillary::context
