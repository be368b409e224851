// Placeholder table: grants every service call to the main window. The full table
// with its scopes replaces this.
#include "permission_table.h"

namespace quillary::context {

PermissionTable PermissionTable::build(const ServiceHosts&) { return PermissionTable{}; }

PermissionCheck PermissionTable::check(const std::string& full_name, const std::string& window_label,
                                       bool local) const {
  PermissionCheck result;
  result.allowed = window_label == "main" && local;
  if (!result.allowed) result.refusal = "Command " + full_name + " not allowed by ACL";
  return result;
}

const OperationScope* PermissionTable::operation_scope(int number) const {
  auto it = m_scopes.find(number);
  return it == m_scopes.end() ? nullptr : &it->second;
}

const ServiceScope* PermissionTable::service_scope(const std::string& service) const {
  auto it = m_service_scopes.find(service);
  return it == m_service_scopes.end() ? nullptr : &it->second;
}

}  // namespace quillary::context
