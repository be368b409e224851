/*
 * Decides whether a web address may be used, given allow and deny entries. Patterns and addresses
 * are each broken into host and port in one common form, lower case and with the https port 443
 * written as -1, so that matching is plain equality or a suffix test. A query parses its address
 * once and then parses entry patterns one by one until one matches.
 */
#include "url_scope.h"

#include <glib.h>

#include <memory>
#include <stdexcept>

#include "platform/linux/gobject_ptr.h"

namespace quillary::context {
namespace {

// The same flags the HTTP backend uses, so the address checked is the address sent.
constexpr GUriFlags kParseFlags = static_cast<GUriFlags>(G_URI_FLAGS_ENCODED_PATH | G_URI_FLAGS_ENCODED_QUERY |
                                                         G_URI_FLAGS_ENCODED_FRAGMENT | G_URI_FLAGS_SCHEME_NORMALIZE);

std::string lower(std::string text) {
  for (char& c : text) c = g_ascii_tolower(c);
  return text;
}

/// A DNS name of letters, digits and hyphens in non-empty labels, or an IP literal.
bool plausible_host(const std::string& host) {
  if (host.empty()) return false;
  // Tested before the loop, which would refuse an IPv6 literal at its first colon.
  if (g_hostname_is_ip_address(host.c_str())) return true;
  std::size_t label = 0;
  for (char c : host) {
    if (c == '.') {
      // A dot must close a label that has characters: in "a..b" the second dot finds the count
      // back at 0.
      if (label == 0) return false;
      label = 0;
    } else if (g_ascii_isalnum(c) || c == '-') {
      ++label;
    } else {
      return false;
    }
  }
  return label > 0;  // no empty last label: a trailing dot is refused
}

}  // namespace

UrlPattern UrlPattern::parse(const std::string& pattern) {
  const std::string prefix = "https://";
  const std::string suffix = "/*";
  if (pattern.size() <= prefix.size() + suffix.size() || pattern.compare(0, prefix.size(), prefix) != 0 ||
      pattern.compare(pattern.size() - suffix.size(), suffix.size(), suffix) != 0)
    throw std::invalid_argument("unsupported URL pattern: " + pattern);
  std::string authority = pattern.substr(prefix.size(), pattern.size() - prefix.size() - suffix.size());
  UrlPattern parsed;
  // Taken off before the port and host are read: "*.example.com:8443" gives subdomains, port 8443
  // and host "example.com". A star left anywhere else fails the host check.
  if (authority.rfind("*.", 0) == 0) {
    parsed.subdomains = true;
    authority.erase(0, 2);
  }
  const auto colon = authority.rfind(':');
  if (colon != std::string::npos && authority.find(']') == std::string::npos) {
    const std::string port = authority.substr(colon + 1);
    authority.erase(colon);
    guint64 value = 0;
    if (port.empty() || !g_ascii_string_to_unsigned(port.c_str(), 10, 1, 65535, &value, nullptr))
      throw std::invalid_argument("bad port in URL pattern: " + pattern);
    parsed.port = value == 443 ? -1 : static_cast<int>(value);
  }
  parsed.host = lower(authority);
  if (!plausible_host(parsed.host)) throw std::invalid_argument("bad host in URL pattern: " + pattern);
  return parsed;
}

std::optional<WebAddress> WebAddress::parse(const std::string& url) {
  // g_uri_parse stops at a NUL, so without this only the part before it would be checked.
  if (url.find('\0') != std::string::npos) return std::nullopt;
  platform::gtk::GUriPtr uri(g_uri_parse(url.c_str(), kParseFlags, nullptr));
  if (!uri) return std::nullopt;
  const char* host = g_uri_get_host(uri.get());
  if (!host) return std::nullopt;
  WebAddress address;
  address.scheme = lower(g_uri_get_scheme(uri.get()));
  address.host = lower(host);
  if (!plausible_host(address.host)) return std::nullopt;
  address.port = g_uri_get_port(uri.get());
  if (address.scheme == "https" && address.port == 443) address.port = -1;
  address.has_user_info = g_uri_get_userinfo(uri.get()) != nullptr;
  platform::gtk::GCharPtr text(g_uri_to_string(uri.get()));
  address.normalized = text.get();
  return address;
}

bool url_pattern_matches(const UrlPattern& pattern, const WebAddress& address) {
  if (address.scheme != "https" || address.has_user_info || address.port != pattern.port) return false;
  if (!pattern.subdomains) return address.host == pattern.host;
  // The leading dot keeps the match on a label boundary: with "example.com" the tail is
  // ".example.com", which ends "a.example.com" but not "myexample.com".
  const std::string tail = "." + pattern.host;
  return address.host.size() > tail.size() &&
         address.host.compare(address.host.size() - tail.size(), tail.size(), tail) == 0;
}

bool url_allowed(const ScopeLists& scope, const std::string& url) {
  const auto address = WebAddress::parse(url);
  if (!address) return false;
  auto covered_by = [&](const std::vector<nlohmann::json>& entries) {
    for (const auto& entry : entries) {
      if (!entry.is_object() || !entry.contains("url") || !entry["url"].is_string()) continue;
      try {
        if (url_pattern_matches(UrlPattern::parse(entry["url"].get<std::string>()), *address)) return true;
      } catch (const std::invalid_argument&) {
        // A pattern the table could not have been built with; it covers nothing.
      }
    }
    return false;
  };
  // A deny match outweighs any allow match, and the deny list is read only once an allow entry has
  // matched.
  return covered_by(scope.allow) && !covered_by(scope.deny);
}

}  // namespace quillary::context
