// The permission table: which host-service operations the page may call, from
// which window, with which scopes. Resolved at build time; never changes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillary::context {

/// The three service addresses fixed at build time (context/service_hosts.json).
struct ServiceHosts {
  std::string service_base_url;  // account and AI service
  std::string maker_site;        // the maker's web site (sign-up page)
  std::string update_base_url;   // download and update site
};

struct Grant {
  std::vector<std::string> windows;   // wildcard patterns on the window label
  std::vector<std::string> webviews;  // always empty
  bool local = true;                  // pages from our own scheme only
  std::optional<int> scope;           // an OperationScope number
};

struct ScopeLists {
  std::vector<nlohmann::json> allow;  // {"path": pattern} or {"url": pattern}
  std::vector<nlohmann::json> deny;
};
using OperationScope = ScopeLists;
using ServiceScope = ScopeLists;

/// Outcome of checking one call.
struct PermissionCheck {
  bool allowed = false;
  std::string refusal;      // "Command … not allowed by ACL"
  std::vector<int> scopes;  // operation scopes of the kept grants
};

class PermissionTable {
 public:
  static PermissionTable build(const ServiceHosts& hosts);

  /// Check a call by its full name from a window with `window_label`; `local` is
  /// true for a page served from the embedded files.
  PermissionCheck check(const std::string& full_name, const std::string& window_label, bool local) const;

  const OperationScope* operation_scope(int number) const;
  const ServiceScope* service_scope(const std::string& service) const;
  const std::map<std::string, std::vector<Grant>>& allowed() const { return m_allowed; }

 private:
  std::map<std::string, std::vector<Grant>> m_allowed;
  std::map<std::string, std::vector<Grant>> m_denied;
  std::map<int, OperationScope> m_scopes;
  std::map<std::string, ServiceScope> m_service_scopes;
};

}  // namespace quillary::context
