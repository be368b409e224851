/*
 * Decides whether the headers and method of a request may be sent, comparing names in lower case
 * and reporting the first offence as a text. forbidden_header walks the list once: a name is
 * tested against the fixed sets and prefixes, a method-override header also by its value through
 * is_forbidden_method, and a set local to the call remembers the single-valued names met so far.
 */
#include "services/http_headers.h"

#include <glib.h>

#include <set>
#include <string_view>

namespace quillary::services {
namespace {

// Folds A to Z only, whatever the locale, so other bytes of a name pass unchanged.
std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = g_ascii_tolower(c);
  return out;
}

// A text shorter than the prefix gives a shorter substr and so compares unequal.
bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

// The forbidden request-header names of the fetch standard, in lower case.
const std::set<std::string, std::less<>> kForbidden = {
    "accept-charset", "accept-encoding", "access-control-request-headers", "access-control-request-method",
    "connection",     "content-length",  "cookie",                         "cookie2",
    "date",           "dnt",             "expect",                         "host",
    "keep-alive",     "origin",          "referer",                        "set-cookie",
    "te",             "trailer",         "transfer-encoding",              "upgrade",
    "via",
};

// Forbidden when their value names a forbidden method.
const std::set<std::string, std::less<>> kMethodOverrides = {"x-http-method", "x-http-method-override",
                                                             "x-method-override"};

// Headers whose value is one item, never a list: a second one is refused.
const std::set<std::string, std::less<>> kSingleValued = {
    "authorization", "content-type",      "content-location", "content-range", "from",
    "if-modified-since", "if-range", "if-unmodified-since", "last-event-id", "max-forwards",
    "range",         "user-agent",
};

// Splits the value at commas and trims spaces and tabs, so "GET, trace" is caught by its second
// item.
bool names_forbidden_method(std::string_view value) {
  std::size_t start = 0;
  // Start may equal the size, after a trailing comma or for an empty value; the item is then empty
  // and matches no method.
  while (start <= value.size()) {
    const std::size_t comma = value.find(',', start);
    std::string_view item = value.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    while (!item.empty() && (item.front() == ' ' || item.front() == '\t')) item.remove_prefix(1);
    while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
    if (is_forbidden_method(std::string(item))) return true;
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return false;
}

}  // namespace

bool is_forbidden_method(const std::string& method) {
  const std::string name = lower(method);
  return name == "connect" || name == "trace" || name == "track";
}

std::optional<std::string> forbidden_header(const std::vector<platform::HttpHeader>& headers) {
  std::set<std::string> seen;
  for (const auto& [name, value] : headers) {
    const std::string key = lower(name);
    if (kForbidden.count(key) || starts_with(key, "proxy-") || starts_with(key, "sec-") ||
        (kMethodOverrides.count(key) && names_forbidden_method(value)))
      return "the header " + name + " is set by the host and may not be sent by the page";
    // The insert runs only for single-valued names, so "Content-Type" followed by "content-type"
    // is refused while two "Accept" headers pass.
    if (kSingleValued.count(key) && !seen.insert(key).second)
      return "the header " + name + " may be sent only once";
  }
  return std::nullopt;
}

}  // namespace quillary::services
