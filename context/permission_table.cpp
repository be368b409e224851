// The permission table: 122 operations of 13 host services, each granted to the
// window "main" and to our own pages only; the file-system service may touch any
// path, the opener and the HTTP client only what their operation scopes allow.
#include "permission_table.h"

#include <glib.h>

#include <algorithm>
#include <stdexcept>

#include "url_scope.h"

namespace quillary::context {
namespace {

// One row of the grant list. build() turns it into `copies` equal grants under one name:
// {"fs:exists", 2, 0} becomes two grants without a scope number.
struct Entry {
  const char* name;  // full name, "service:operation"
  // Must be at least 1. With 0 the name would map to an empty list, and check() would refuse the
  // operation.
  int copies;        // identical grants of this operation
  // Zero can mean "none" because ScopeNumber starts at 1. build() leaves such a grant's scope
  // unset, check() reports it as 0 again, and resolve_scope() skips it.
  int scope;         // operation scope number, 0 for none
};

// Every granted operation, by service. Full names are "service:operation" with the
// operation in snake_case; docs/permissions.md lists the same table.
constexpr Entry kGranted[] = {
    // application information
    {"app:bundle_type", 1, 0}, {"app:identifier", 1, 0}, {"app:name", 1, 0}, {"app:version", 1, 0},
    {"app:shell_version", 1, 0}, {"app:supports_multiple_windows", 1, 0}, {"app:add_listener", 1, 0},
    {"app:remove_listener", 1, 0},
    // dialog
    {"dialog:message", 3, 0}, {"dialog:open", 2, 0}, {"dialog:save", 2, 0},
    // event
    {"event:emit", 1, 0}, {"event:emit_to", 1, 0}, {"event:listen", 1, 0}, {"event:unlisten", 1, 0},
    // file system (all under the service's global scope)
    {"fs:copy_file", 1, 0}, {"fs:entry_kind", 1, 0}, {"fs:exists", 2, 0}, {"fs:lock", 1, 0}, {"fs:unlock", 1, 0},
    {"fs:mkdir", 2, 0}, {"fs:open", 1, 0}, {"fs:read_dir", 2, 0},
    {"fs:read_file", 1, 0}, {"fs:read_text_file", 2, 0}, {"fs:read_text_file_lines", 1, 0},
    {"fs:read_text_file_lines_next", 1, 0}, {"fs:remove", 1, 0}, {"fs:rename", 1, 0}, {"fs:write", 1, 0},
    {"fs:write_file", 1, 0}, {"fs:write_text_file", 1, 0},
    // HTTP client
    {"http:fetch", 1, kHttpFetchScope}, {"http:fetch_cancel", 1, kHttpCancelScope},
    {"http:fetch_send", 1, kHttpSendScope}, {"http:fetch_read_body", 1, kHttpReadBodyScope},
    {"http:fetch_cancel_body", 1, kHttpCancelBodyScope},
    // image
    {"image:new", 1, 0}, {"image:from_bytes", 1, 0}, {"image:from_path", 1, 0}, {"image:rgba", 1, 0},
    {"image:size", 1, 0},
    // menu
    {"menu:new", 1, 0}, {"menu:create_default", 1, 0}, {"menu:append", 1, 0}, {"menu:prepend", 1, 0},
    {"menu:insert", 1, 0}, {"menu:remove", 1, 0}, {"menu:remove_at", 1, 0}, {"menu:items", 1, 0},
    {"menu:get", 1, 0}, {"menu:popup", 1, 0}, {"menu:set_as_app_menu", 1, 0}, {"menu:set_as_window_menu", 1, 0},
    {"menu:set_as_windows_menu", 1, 0}, {"menu:set_as_help_menu", 1, 0}, {"menu:text", 1, 0},
    {"menu:set_text", 1, 0}, {"menu:is_enabled", 1, 0}, {"menu:set_enabled", 1, 0},
    {"menu:set_accelerator", 1, 0}, {"menu:is_checked", 1, 0}, {"menu:set_checked", 1, 0},
    {"menu:set_icon", 1, 0},
    // opener (showing a file in its folder is not granted)
    {"opener:open_path", 1, kOpenerPathScope}, {"opener:open_url", 1, kOpenerUrlScope},
    // path
    {"path:resolve_directory", 1, 0}, {"path:resolve", 1, 0}, {"path:normalize", 1, 0}, {"path:join", 1, 0},
    {"path:dirname", 1, 0}, {"path:extname", 1, 0}, {"path:basename", 1, 0}, {"path:is_absolute", 1, 0},
    // resources
    {"resources:close", 1, 0},
    // tray
    {"tray:new", 1, 0}, {"tray:get_by_id", 1, 0}, {"tray:remove_by_id", 1, 0}, {"tray:set_icon", 1, 0},
    {"tray:set_menu", 1, 0}, {"tray:set_tooltip", 1, 0}, {"tray:set_title", 1, 0}, {"tray:set_visible", 1, 0},
    {"tray:set_temp_dir_path", 1, 0}, {"tray:set_icon_as_template", 1, 0},
    {"tray:set_icon_with_as_template", 1, 0}, {"tray:set_show_menu_on_left_click", 1, 0},
    // web view
    {"webview:list_all", 1, 0}, {"webview:position", 1, 0}, {"webview:size", 1, 0},
    {"webview:toggle_developer_tools", 1, 0},
    // window: the queries, and of the changing operations only these four
    {"window:list_all", 1, 0}, {"window:scale_factor", 1, 0}, {"window:inner_position", 1, 0},
    {"window:outer_position", 1, 0}, {"window:inner_size", 1, 0}, {"window:outer_size", 1, 0},
    {"window:is_fullscreen", 1, 0}, {"window:is_minimized", 1, 0}, {"window:is_maximized", 1, 0},
    {"window:is_focused", 1, 0}, {"window:is_decorated", 1, 0}, {"window:is_resizable", 1, 0},
    {"window:is_maximizable", 1, 0}, {"window:is_minimizable", 1, 0}, {"window:is_closable", 1, 0},
    {"window:is_visible", 1, 0}, {"window:is_enabled", 1, 0}, {"window:is_always_on_top", 1, 0},
    {"window:title", 1, 0}, {"window:theme", 1, 0}, {"window:current_monitor", 1, 0},
    {"window:primary_monitor", 1, 0}, {"window:monitor_from_point", 1, 0}, {"window:available_monitors", 1, 0},
    {"window:cursor_position", 1, 0}, {"window:foreign_window_handle", 1, 0},
    {"window:foreign_view_handle", 1, 0}, {"window:toggle_maximize", 1, 0}, {"window:set_title", 1, 0},
    {"window:close", 1, 0}, {"window:destroy", 1, 0},
};

// The parsed form is discarded; the entry keeps the pattern as text.
nlohmann::json url_entry(const std::string& pattern) {
  UrlPattern::parse(pattern);  // a pattern that does not parse stops the build of the context
  return {{"url", pattern}};
}

}  // namespace

std::string host_of(const std::string& base_url) {
  const auto address = WebAddress::parse(base_url);
  if (!address) throw std::invalid_argument("not a web address: " + base_url);
  // A negative port marks an address that names none, and no colon is added then. Otherwise the
  // port stays in the result, because build() inserts it directly into the URL patterns: host h
  // with port 8443 gives "h:8443". The scheme is dropped here, and the patterns supply "https"
  // themselves.
  return address->port < 0 ? address->host : address->host + ":" + std::to_string(address->port);
}

// Creates the grants first, then the scopes they refer to by number. Nothing is put into m_denied,
// so with a table built here a refusal comes from the lack of a matching grant. A bad address or
// pattern throws, and the unfinished local table is discarded.
PermissionTable PermissionTable::build(const ServiceHosts& hosts) {
  PermissionTable table;
  // The values are positional and must follow the field order of Grant: window patterns, webviews,
  // local, scope.
  const Grant main_window{{"main"}, {}, true, std::nullopt};
  for (const Entry& entry : kGranted) {
    Grant grant = main_window;
    if (entry.scope != 0) grant.scope = entry.scope;
    // assign replaces the whole list, so a name that appeared in two rows would keep only the
    // later one. Repeated grants are therefore expressed through `copies`.
    table.m_allowed[entry.name].assign(entry.copies, grant);
  }

  const std::string service = host_of(hosts.service_base_url);
  const std::string maker = host_of(hosts.maker_site);
  const std::string update = host_of(hosts.update_base_url);

  // path_allowed() skips entries that are not objects with a string "path", so this shape matters.
  // The variable stays in the text and is replaced at match time.
  table.m_scopes[kOpenerPathScope].allow = {{{"path", "$DOWNLOAD/*"}}};
  // The maker's host is listed both with "*." and bare. The HTTP scopes below carry only the "*."
  // form plus the service host, so the two lists are not interchangeable.
  table.m_scopes[kOpenerUrlScope].allow = {url_entry("https://*." + maker + "/*"),
                                           url_entry("https://" + maker + "/*"),
                                           url_entry("https://" + update + "/*")};
  // Each HTTP operation carries its own copy of the same three patterns.
  for (int number : {kHttpFetchScope, kHttpCancelScope, kHttpSendScope, kHttpReadBodyScope, kHttpCancelBodyScope})
    table.m_scopes[number].allow = {url_entry("https://" + service + "/*"), url_entry("https://*." + maker + "/*"),
                                    url_entry("https://" + update + "/*")};

  // The fs rows have no operation scope, so this service-wide entry is what resolve_scope() finds
  // for them. Without it both lists would be empty, and path_allowed() refuses a path that no
  // allow entry covers.
  table.m_service_scopes["fs"].allow = {{{"path", "**"}}};
  return table;
}

// Refuses by default: an unknown name, a different window and a page of the wrong origin end with
// the same text. Every matching grant adds its scope number, duplicates included, so
// "dialog:message" from a local page in "main" gives scopes {0, 0, 0}.
PermissionCheck PermissionTable::check(const std::string& full_name, const std::string& window_label,
                                       bool local) const {
  PermissionCheck result;
  auto matches = [&](const Grant& grant) {
    // The flags must be equal, so a grant for local pages does not extend to remote ones, nor the
    // reverse.
    if (local != grant.local) return false;
    for (const auto& pattern : grant.windows)
      if (g_pattern_match_simple(pattern.c_str(), window_label.c_str())) return true;
    return false;
  };
  // Denials are examined first, and a match returns at once with no scopes collected, so no allow
  // grant can override it.
  if (auto denied = m_denied.find(full_name); denied != m_denied.end()) {
    for (const auto& grant : denied->second)
      if (matches(grant)) {
        result.refusal = "Command " + full_name + " not allowed by ACL";
        return result;
      }
  }
  if (auto it = m_allowed.find(full_name); it != m_allowed.end()) {
    // The loop continues after a match because grants of one operation may carry different scopes,
    // and the caller needs them all.
    for (const auto& grant : it->second)
      if (matches(grant)) {
        result.allowed = true;
        result.scopes.push_back(grant.scope.value_or(0));
      }
  }
  if (!result.allowed) result.refusal = "Command " + full_name + " not allowed by ACL";
  return result;
}

// The pointer refers into this table and must not outlive it. Number 0 has no entry and gives
// null.
const OperationScope* PermissionTable::operation_scope(int number) const {
  auto it = m_scopes.find(number);
  return it == m_scopes.end() ? nullptr : &it->second;
}

// Null means the service has no scope of its own; build() sets one for "fs" alone.
const ServiceScope* PermissionTable::service_scope(const std::string& service) const {
  auto it = m_service_scopes.find(service);
  return it == m_service_scopes.end() ? nullptr : &it->second;
}

// Returns merged copies, so callers may keep them. For "http" with {3, 3, 0}, scope 3 is added
// once, 0 is skipped and no service scope exists, leaving three allow entries and no deny entries.
ScopeLists PermissionTable::resolve_scope(const std::string& service, const std::vector<int>& scopes) const {
  ScopeLists lists;
  auto add = [&](const ScopeLists& from) {
    lists.allow.insert(lists.allow.end(), from.allow.begin(), from.allow.end());
    lists.deny.insert(lists.deny.end(), from.deny.begin(), from.deny.end());
  };
  std::vector<int> seen;
  for (int number : scopes) {
    // check() reports one number per matching grant; without `seen`, a repeated number would add
    // the same entries again.
    if (number == 0 || std::find(seen.begin(), seen.end(), number) != seen.end()) continue;
    seen.push_back(number);
    if (const auto* scope = operation_scope(number)) add(*scope);
  }
  // Added whatever the numbers were: "fs" with {0} still receives its "**" entry.
  if (const auto* scope = service_scope(service)) add(*scope);
  return lists;
}

}  // namespace quillary::context
