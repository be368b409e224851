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

/// The permission manifests the table was resolved from: the platform services'
/// own definitions. Only their counts are carried; the table decides each call.
struct PermissionCatalog {
  int manifests = 15;
  int permissions = 495;
  int permission_sets = 151;  // all of them in the file-system manifest
};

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
  /// The allow and deny entries a scoped service applies to one call: those of
  /// the operation scopes of the kept grants plus the service's own scope.
  ScopeLists resolve_scope(const std::string& service, const std::vector<int>& scopes) const;

  const std::map<std::string, std::vector<Grant>>& allowed() const { return m_allowed; }
  const std::map<std::string, std::vector<Grant>>& denied() const { return m_denied; }
  const PermissionCatalog& catalog() const { return m_catalog; }
  /// The host's own commands carry no manifest: the check lets them through.
  bool app_commands_have_manifest() const { return false; }

 private:
  std::map<std::string, std::vector<Grant>> m_allowed;
  std::map<std::string, std::vector<Grant>> m_denied;
  std::map<int, OperationScope> m_scopes;
  std::map<std::string, ServiceScope> m_service_scopes;
  PermissionCatalog m_catalog;
};

/// The operation scope numbers of the table.
enum ScopeNumber : int {
  kOpenerPathScope = 1,
  kOpenerUrlScope = 2,
  kHttpFetchScope = 3,
  kHttpCancelScope = 4,
  kHttpSendScope = 5,
  kHttpReadBodyScope = 6,
  kHttpCancelBodyScope = 7,
};

/// The host of an address such as "https://api.vantor.app" with its port when one
/// is given ("127.0.0.1:18443"). Throws std::invalid_argument when it has none.
std::string host_of(const std::string& base_url);

}  // namespace quillary::context
