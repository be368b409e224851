// What a page may put into a request of the HTTP client: the header names and
// methods that browsers forbid a page to set stay the host's own, so a page
// cannot, say, address another virtual host behind an allowed address.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/http_client.h"

namespace quillary::services {

/// The refusal of the first header the page may not set, or none: a name on
/// the forbidden list (Host, Connection, Content-Length, Proxy-*, Sec-*, ...),
/// a method-override header naming a forbidden method, or a second value of a
/// header that takes one value only (Authorization, Content-Type, ...).
std::optional<std::string> forbidden_header(const std::vector<platform::HttpHeader>& headers);

/// True for CONNECT, TRACE and TRACK in any letter case.
bool is_forbidden_method(const std::string& method);

}  // namespace quillary::services
