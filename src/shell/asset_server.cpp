/*
 * Turns a request URI into a path, finds the embedded file for it and labels the bytes with a
 * content type. serve() drives the steps: request_path() normalises the URI, lookup() tries the
 * path and then its fallbacks, and content_type_for() judges the result. Nothing changes after
 * construction, so each request is answered independently of earlier ones.
 */
#include "shell/asset_server.h"

#include <optional>

#include "platform/text.h"

namespace quillary::shell {
namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Only a `%` followed by two hex digits is decoded: "a%20b" gives 2 * 16 + 0 = 32, a space. A
// cut-off "%4" or a malformed "%zz" is copied through unchanged.
std::string percent_decode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size()) {
      const int hi = hex_value(s[i + 1]), lo = hex_value(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
    }
    out += s[i];
  }
  return out;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string request_path(std::string_view uri) {
  std::string_view rest = uri;
  if (auto cut = rest.find_first_of("?#"); cut != std::string_view::npos) rest = rest.substr(0, cut);
  if (auto scheme = rest.find("://"); scheme != std::string_view::npos) {
    rest = rest.substr(scheme + 3);
    auto slash = rest.find('/');
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
  }
  if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
  std::string path = percent_decode(rest);
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  return path.empty() ? "index.html" : path;
}

// Image signatures are tested before the extension, so a misnamed PNG still gets its real type.
// WebP needs two tests, because bytes 4 to 7 between "RIFF" and "WEBP" hold a length.
std::string content_type_for(std::string_view path, std::string_view bytes) {
  auto starts = [&](std::string_view magic) { return bytes.substr(0, magic.size()) == magic; };
  if (starts("\x89PNG\r\n\x1a\n")) return "image/png";
  if (starts("\xFF\xD8\xFF")) return "image/jpeg";
  if (starts("GIF8")) return "image/gif";
  if (bytes.size() > 12 && starts("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  const auto slash = path.find_last_of('/');
  const auto name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  // The dot is sought in the last segment only, so "v1.2/readme" has no extension and falls
  // through to text/html.
  const auto dot = name.find_last_of('.');
  const std::string ext = dot == std::string_view::npos ? "" : std::string(name.substr(dot + 1));
  if (ext == "html") return "text/html";
  if (ext == "css") return "text/css";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  // Files our own build adds beside the page (bundled fonts, vector images).
  if (ext == "woff2") return "font/woff2";
  if (ext == "woff") return "font/woff";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "json") return "application/json";
  return "text/html";
}

AssetServer::AssetServer(const context::EmbeddedAssetTable& table, std::string origin, std::string hidden)
    : m_table(table), m_origin(std::move(origin)), m_hidden(std::move(hidden)) {}

std::optional<std::string> AssetServer::lookup(const std::string& path) const {
  // Both names go through asset_key(), so they are compared in the same form.
  if (!m_hidden.empty() && context::asset_key(path) == context::asset_key(m_hidden)) return std::nullopt;
  return m_table.get(path);
}

platform::AssetResponse AssetServer::serve(std::string_view uri) const {
  const std::string asked = request_path(uri);
  std::string path = asked;
  std::optional<std::string> bytes = lookup(path);
  // A request for "notes" tries "notes", "notes.html", "notes/index.html" and finally
  // "index.html", so an unknown route still gets the main page. `path` follows the candidate being
  // tried, because the content type below depends on the file found, not the one asked for.
  for (const std::string& candidate : {asked + ".html", asked + "/index.html", std::string("index.html")}) {
    if (bytes) break;
    path = candidate;
    bytes = lookup(path);
  }
  platform::AssetResponse response;
  response.headers.emplace_back("Access-Control-Allow-Origin", m_origin);
  if (!bytes) {
    response.status = 500;
    response.content_type = "text/plain";
    response.body = "asset not found: " + path;
    return response;
  }
  // Decided by the file name, so a file that is labelled text/html merely for lack of a known
  // extension keeps its bytes.
  if (ends_with(path, ".html")) *bytes = platform::to_valid_utf8(*bytes);
  response.content_type = content_type_for(path, *bytes);
  response.body = std::move(*bytes);
  return response;
}

}  // namespace quillary::shell
