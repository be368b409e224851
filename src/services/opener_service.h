// The opener service: "opener:open_url" {url} and "opener:open_path" {path} hand
// an address or a file to the system, each only within the scopes of the grants
// the call passed with.
#pragma once

#include <functional>
#include <memory>

#include "permission_table.h"
#include "platform/opener.h"
#include "shell/call.h"

namespace quillary::services {

class OpenerService final : public shell::Service {
 public:
  using DownloadsDir = std::function<platform::Result<std::string>()>;
  OpenerService(const context::PermissionTable& permissions, std::unique_ptr<platform::Opener> opener,
                DownloadsDir downloads_dir);

  std::string name() const override { return "opener"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override;

 private:
  void open_url(const std::string& url, const shell::Call& call, shell::Responder responder);
  void open_path(const std::string& path, const shell::Call& call, shell::Responder responder);

  const context::PermissionTable& m_permissions;
  std::unique_ptr<platform::Opener> m_opener;
  DownloadsDir m_downloads_dir;
};

/// The service as the program registers it: the system's opener, the user's
/// Downloads folder.
std::unique_ptr<shell::Service> make_opener_service(const context::PermissionTable& permissions);

}  // namespace quillary::services
