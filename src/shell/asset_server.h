// Answers the window's requests on the application's scheme from the embedded files.
#pragma once

#include <string>
#include <string_view>

#include "embedded_asset_table.h"
#include "platform/web_shell.h"

namespace quillary::shell {

/// The path a request URI asks for: query and fragment dropped, one trailing "/"
/// dropped, percent-decoded, leading "/" dropped; empty means "index.html".
std::string request_path(std::string_view uri);

/// The content type of a served file: the logo and other images by their
/// content, everything else by the file's extension.
std::string content_type_for(std::string_view path, std::string_view bytes);

class AssetServer {
 public:
  /// `origin` is the window's own origin ("quillary://localhost"); `hidden` names
  /// one path to treat as absent (test builds only, to reach the failure answer).
  AssetServer(const context::EmbeddedAssetTable& table, std::string origin, std::string hidden = {});
  platform::AssetResponse serve(std::string_view uri) const;

 private:
  std::optional<std::string> lookup(const std::string& path) const;
  const context::EmbeddedAssetTable& m_table;
  std::string m_origin;
  std::string m_hidden;
};

}  // namespace quillary::shell
