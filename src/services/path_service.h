// The path service, "path:resolve_directory" {directory: "download"} and
// "path:join" {paths}.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "shell/call.h"

namespace quillary::services {

/// The pieces joined with "/", one separator between two pieces; empty pieces
/// are passed over.
std::string join_path(const std::vector<std::string>& pieces);

class PathService final : public shell::Service {
 public:
  using DownloadsDir = std::function<platform::Result<std::string>()>;
  explicit PathService(DownloadsDir downloads_dir) : m_downloads_dir(std::move(downloads_dir)) {}
  std::string name() const override { return "path"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override;

 private:
  DownloadsDir m_downloads_dir;
};

std::unique_ptr<shell::Service> make_path_service();

}  // namespace quillary::services
