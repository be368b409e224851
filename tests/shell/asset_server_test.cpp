/*
 * Tests how request URIs become embedded files: path clean-up, lookup in a compressed perfect-hash
 * table, content type and fallback to the entry page. A helper compresses a few files and searches
 * for a seed and displacement that give each path its own slot, then exposes the result as the
 * table type the server reads. Most server tests share one such table, which lives until the
 * program ends because the table only points into the helper's storage. The remaining tests build
 * tiny tables of their own or call the key and path functions directly.
 */
#include "shell/asset_server.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace quillary::shell {
namespace {

using context::Displacement;
using context::EmbeddedAssetTable;
using context::EmbeddedFile;

std::string compress(const std::string& data) {
  // `size` goes in as the buffer's capacity and comes back as the compressed length, which the
  // resize below relies on.
  std::size_t size = BrotliEncoderMaxCompressedSize(data.size()) + 16;
  std::string out(size, '\0');
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const uint8_t*>(data.data()), &size, reinterpret_cast<uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

// Builds a perfect-hash table the same way the build does, for a handful of files.
class TestTable {
 public:
  // Paths must be distinct: two equal ones hash alike under every seed, so the search would never
  // end.
  explicit TestTable(std::vector<std::pair<std::string, std::string>> files) {
    for (auto& [path, served] : files) {
      m_paths.push_back(path);
      m_stored.push_back(compress(served));
    }
    const std::size_t n = m_paths.size();
    // Each seed gets 64 * 64 = 4096 displacement pairs before the next one is tried.
    for (std::uint64_t seed = 1;; ++seed) {
      m_entries.assign(n, EmbeddedFile{});
      m_disps.assign(1, Displacement{0, 0});
      // One bucket: search a displacement that separates every key.
      bool done = false;
      for (std::uint32_t d1 = 0; d1 < 64 && !done; ++d1)
        for (std::uint32_t d2 = 0; d2 < 64 && !done; ++d2) {
          std::vector<bool> taken(n, false);
          bool clash = false;
          for (std::size_t i = 0; i < n && !clash; ++i) {
            auto slot = context::phf_slot(context::phf_hash(m_paths[i], seed), {d1, d2}, n);
            // A slot already taken ends this attempt; the entries are written only once a pair has
            // passed for all keys.
            clash = taken[slot];
            taken[slot] = true;
          }
          if (clash) continue;
          m_disps[0] = Displacement{d1, d2};
          for (std::size_t i = 0; i < n; ++i) {
            auto slot = context::phf_slot(context::phf_hash(m_paths[i], seed), {d1, d2}, n);
            m_entries[slot] = EmbeddedFile{m_paths[i], reinterpret_cast<const unsigned char*>(m_stored[i].data()),
                                           m_stored[i].size()};
          }
          done = true;
        }
      if (done) {
        // The table holds raw pointers into this object's vectors, so they must not change
        // afterwards and the object must outlive each user of the table.
        m_table = EmbeddedAssetTable{m_disps.data(), m_disps.size(), m_entries.data(), n, seed};
        return;
      }
    }
  }
  const EmbeddedAssetTable& table() const { return m_table; }

 private:
  // A deque leaves existing elements in place on push_back, whereas a growing vector would move
  // the strings.
  std::deque<std::string> m_paths;  // stable addresses for the string_views
  std::deque<std::string> m_stored;
  std::vector<EmbeddedFile> m_entries;
  std::vector<Displacement> m_disps;
  EmbeddedAssetTable m_table;
};

// The first byte, 0x89, cannot start a UTF-8 character, so this body would come back altered if
// text repair were applied to images too.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + "pixels";

// Built on first use and then shared, which spares each parameterized case the seed search.
TestTable& sample() {
  static TestTable table({{"/index.html", "<!doctype html><title>Q</title>"},
                          {"/assets/index-abc.js", "console.log(1)"},
                          {"/assets/index-abc.css", "body{}"},
                          {"/assets/logo-x.png", kPng},
                          {"/assets/font.woff2", "wOF2"},
                          {"/docs/index.html", "<p>docs</p>"},
                          {"/about.html", "<p>about</p>"}});
  return table;
}

struct Case {
  const char* uri;
  const char* body;
  const char* type;
};

class ServeTest : public ::testing::TestWithParam<Case> {};

// Status 200 holds for unknown paths as well, because they are answered with the entry page.
TEST_P(ServeTest, ResolvesPathAndType) {
  AssetServer server(sample().table(), "quillary://localhost");
  const auto& c = GetParam();
  auto response = server.serve(c.uri);
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, c.body);
  EXPECT_EQ(response.content_type, c.type);
  // Exactly one header is expected, carrying the origin given to the constructor.
  ASSERT_EQ(response.headers.size(), 1u);
  EXPECT_EQ(response.headers[0].first, "Access-Control-Allow-Origin");
  EXPECT_EQ(response.headers[0].second, "quillary://localhost");
}

// The less obvious routes: "%69" decodes to "i", "/about" finds "/about.html", "/docs/" finds
// "/docs/index.html", doubled slashes collapse, and the query and fragment are ignored.
INSTANTIATE_TEST_SUITE_P(
    Paths, ServeTest,
    ::testing::Values(Case{"quillary://localhost", "<!doctype html><title>Q</title>", "text/html"},
                      Case{"quillary://localhost/", "<!doctype html><title>Q</title>", "text/html"},
                      Case{"quillary://localhost/assets/index-abc.js", "console.log(1)", "text/javascript"},
                      Case{"quillary://localhost/assets/index-abc.css?v=2#x", "body{}", "text/css"},
                      Case{"quillary://localhost/assets/logo-x.png", "\x89PNG\r\n\x1a\npixels", "image/png"},
                      Case{"quillary://localhost/assets/font.woff2", "wOF2", "font/woff2"},
                      Case{"quillary://localhost/assets/%69ndex-abc.js", "console.log(1)", "text/javascript"},
                      Case{"quillary://localhost/about", "<p>about</p>", "text/html"},
                      Case{"quillary://localhost/docs/", "<p>docs</p>", "text/html"},
                      Case{"quillary://localhost//assets//index-abc.css", "body{}", "text/css"},
                      Case{"quillary://localhost/nothing/here", "<!doctype html><title>Q</title>", "text/html"},
                      // Letter case matters: a near-miss falls back to the entry page.
                      Case{"quillary://localhost/ASSETS/index-abc.js", "<!doctype html><title>Q</title>",
                           "text/html"}));

TEST(AssetServer, MissingEntryPageAnswers500WithThePath) {
  // The entry page is named without its leading slash while the table's key is "/index.html", so
  // the fallback misses too and the error quotes the name as given.
  AssetServer server(sample().table(), "quillary://localhost", "index.html");
  auto response = server.serve("quillary://localhost/unknown");
  EXPECT_EQ(response.status, 500);
  EXPECT_EQ(response.content_type, "text/plain");
  EXPECT_EQ(response.body, "asset not found: index.html");
  EXPECT_EQ(response.headers.at(0).first, "Access-Control-Allow-Origin");
}

TEST(AssetServer, HtmlWithInvalidUtf8IsRepaired) {
  // The literal is split because "\xffb" would be read as one longer hex escape. The stray byte
  // 0xff becomes the three bytes of U+FFFD, so three bytes go in and five come out.
  TestTable table({{"/index.html", std::string("a\xff") + "b"}});
  AssetServer server(table.table(), "quillary://localhost");
  EXPECT_EQ(server.serve("quillary://localhost/").body, "a\xEF\xBF\xBD" "b");
}

TEST(EmbeddedTable, CorruptStreamIsNotFound) {
  static const unsigned char junk[] = {1, 2, 3, 4, 5};
  Displacement d{0, 0};
  EmbeddedFile entry{"/index.html", junk, sizeof junk};
  // With one entry the only slot is 0, so any seed finds the key and the failure can come only
  // from decoding the junk bytes.
  EmbeddedAssetTable table{&d, 1, &entry, 1, 7};
  EXPECT_FALSE(table.get("/index.html").has_value());
}

TEST(EmbeddedTable, KeyIsRebuiltFromComponents) {
  EXPECT_EQ(context::asset_key("index.html"), "/index.html");
  EXPECT_EQ(context::asset_key("/a//b/"), "/a/b");
  // An empty path still yields a key, the bare "/".
  EXPECT_EQ(context::asset_key(""), "/");
}

TEST(RequestPath, DropsQueryFragmentAndOneTrailingSlash) {
  // The result has no leading slash either, unlike the table's keys.
  EXPECT_EQ(request_path("quillary://localhost/a/b/?q#f"), "a/b");
  EXPECT_EQ(request_path("quillary://localhost/a%20b.html"), "a b.html");
  // An invalid escape is kept literally instead of failing the request.
  EXPECT_EQ(request_path("quillary://localhost/%zz"), "%zz");
}

}  // namespace
}  // namespace quillary::shell
