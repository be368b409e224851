// URL scope entries ({"url": pattern}) and how a web address is matched against
// them. Matching works on the parsed address, never on the raw text: the scheme
// must be https, there must be no user information, and the host (and port) must
// be the pattern's host or, for a "*." pattern, a subdomain of it. Any path.
#pragma once

#include <optional>
#include <string>

#include "permission_table.h"

namespace quillary::context {

/// One parsed {"url": …} pattern: "https://host[:port]/*" or "https://*.host[:port]/*".
struct UrlPattern {
  std::string host;          // lower case, without a trailing dot
  int port = -1;             // -1: the scheme's default port only
  bool subdomains = false;   // "*." form: strict subdomains of host, not host itself

  /// Throws std::invalid_argument on a pattern of any other form.
  static UrlPattern parse(const std::string& pattern);
};

/// The parts of a web address that scopes look at. Empty when the text is not an
/// absolute address that parses.
struct WebAddress {
  std::string scheme;            // lower case
  std::string host;              // lower case; IDNs in ASCII form
  int port = -1;                 // -1 when absent or the scheme's default
  bool has_user_info = false;
  std::string normalized;        // the address re-serialised from its parts

  static std::optional<WebAddress> parse(const std::string& url);
};

bool url_pattern_matches(const UrlPattern& pattern, const WebAddress& address);

/// True when some allow entry of `scope` covers `url` and no deny entry does.
/// Entries without a "url" member are ignored.
bool url_allowed(const ScopeLists& scope, const std::string& url);

}  // namespace quillary::context
