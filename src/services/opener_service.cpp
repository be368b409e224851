/*
 * Checks a URL or path against the scopes of the call and passes the checked form on to m_opener.
 * invoke picks the operation and reads its one argument; open_url and open_path then resolve the
 * scope, reject what falls outside it, and leave the answer to the opener's callback.
 */
#include "services/opener_service.h"

#include "path_scope.h"
#include "platform/paths.h"
#include "services/service_args.h"
#include "url_scope.h"

namespace quillary::services {
OpenerService::OpenerService(const context::PermissionTable& permissions, std::unique_ptr<platform::Opener> opener,
                             DownloadsDir downloads_dir)
    : m_permissions(permissions), m_opener(std::move(opener)), m_downloads_dir(std::move(downloads_dir)) {}

void OpenerService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  // Rejecting other names here lets the code below treat anything that is not open_url as
  // open_path.
  if (operation != "open_url" && operation != "open_path")
    return responder.reject("Command " + call.command + " not found");
  const bool url = operation == "open_url";
  const auto target =
      read_args(call.args, operation, responder, [url](const Args& args) { return args.text(url ? "url" : "path"); });
  if (!target) return;
  if (url) return open_url(*target, call, std::move(responder));
  open_path(*target, call, std::move(responder));
}

void OpenerService::open_url(const std::string& url, const shell::Call& call, shell::Responder responder) {
  const auto scope = m_permissions.resolve_scope(name(), call.scopes);
  const auto address = context::WebAddress::parse(url);
  // Both tests must pass: an address that does not parse has no normalized form to hand over.
  if (!address || !context::url_allowed(scope, url)) return responder.reject("Not allowed to open url " + url);
  // Hand over the address as it was checked: re-serialised from its parsed parts.
  auto shared = std::make_shared<shell::Responder>(std::move(responder));
  // The callback may come after this method has returned, so it shares ownership of the responder.
  m_opener->open_url(address->normalized, [shared](platform::Status status) {
    if (status.ok())
      shared->resolve(nullptr);
    else
      shared->reject(status.error().message);
  });
}

void OpenerService::open_path(const std::string& path, const shell::Call& call, shell::Responder responder) {
  const auto scope = m_permissions.resolve_scope(name(), call.scopes);
  context::PathVariables variables;
  // The folder is asked for on each call. If that fails, the variable keeps its initial value and
  // the check still goes ahead, so a path that does not depend on it can still be opened.
  if (auto downloads = m_downloads_dir(); downloads.ok()) variables.download = downloads.value();
  // Open the canonical path: the one the scope was checked on.
  const auto canonical = context::path_allowed(scope, path, variables);
  if (!canonical) return responder.reject("Not allowed to open path " + path);
  auto shared = std::make_shared<shell::Responder>(std::move(responder));
  m_opener->open_path(*canonical, [shared](platform::Status status) {
    if (status.ok())
      shared->resolve(nullptr);
    else
      shared->reject(status.error().message);
  });
}

std::unique_ptr<shell::Service> make_opener_service(const context::PermissionTable& permissions) {
  return std::make_unique<OpenerService>(permissions, platform::create_opener(), &platform::downloads_dir);
}

}  // namespace quillary::services
