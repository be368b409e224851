// The application context: everything fixed when the program is built (identity,
// the `main` window, permission table, embedded files), built
// once on the context thread and then owned by the shell, unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app_version.h"
#include "embedded_asset_table.h"
#include "permission_table.h"

namespace quillary::context {

struct SemanticVersion {
  int major = 0, minor = 0, patch = 0;
  /// Parses "MAJOR.MINOR.PATCH"; throws std::invalid_argument on anything else.
  static SemanticVersion parse(const std::string& text);
};

/// The `main` window's settings that the shell and the services read; the rest
/// of the window (frame, shadow, focus at start, ...) is the toolkit's default.
struct MainWindowSettings {
  std::string label = "main";
  std::string page = "index.html";
  std::string title = "Quillary";
  int width = 1280, height = 800;
  int min_width = 1024, min_height = 700;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true;
  bool always_on_top = false;
  bool drag_drop = true;
  bool developer_tools = false;  // off in the released program
};

struct AppConfig {
  std::string product_name = "Quillary";
  std::string version = kAppVersion;  // the project version of CMakeLists.txt
  std::string identifier = "com.vantor.app";
  std::vector<MainWindowSettings> windows;
};

struct WindowIcon {
  int width = 32, height = 32;
  const unsigned char* rgba = nullptr;  // width * height * 4 bytes, static storage
};

/// No content-security policy, extra headers, isolation layer or global page
/// object is configured: there is nothing to hold for them.
struct AppContext {
  AppConfig config;
  WindowIcon default_window_icon;
  PermissionTable permissions;
  std::unique_ptr<EmbeddedAssets> assets;
  const MainWindowSettings& main_window() const { return config.windows.front(); }
};

/// Fill `slot` with the complete context; `assets` is the record start-up filled.
/// Throws on a value that does not parse.
void build_context(std::optional<AppContext>& slot, const EmbeddedAssets& assets);

/// The body of the context thread.
std::optional<AppContext> context_thread(const EmbeddedAssets& assets);

}  // namespace quillary::context
