// The application context: everything fixed when the program is built (identity,
// the `main` window, security settings, permission table, embedded files), built
// once on the context thread and then owned by the shell, unchanged.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "embedded_asset_table.h"
#include "permission_table.h"

namespace quillary::context {

struct SemanticVersion {
  int major = 0, minor = 0, patch = 0;
  /// Parses "MAJOR.MINOR.PATCH"; throws std::invalid_argument on anything else.
  static SemanticVersion parse(const std::string& text);
};

struct MainWindowSettings {
  std::string label = "main";
  bool create_at_start = true;
  std::string page = "index.html";
  std::string title = "Quillary";
  int width = 1280, height = 800;
  int min_width = 1024, min_height = 700;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool fullscreen = false, maximized = false;
  bool decorations = true, shadow = true, transparent = false;
  bool focus = true, focusable = true, visible = true;
  bool always_on_top = false, always_on_bottom = false, skip_taskbar = false, content_protected = false;
  bool drag_drop = true;
  bool zoom_hotkeys = false;
  bool link_previews = true;
  bool autofill = true;
  bool developer_tools = false;  // off in the released program
  bool secure_scheme = false;
  bool incognito = false;
};

struct SecuritySettings {
  std::optional<std::string> csp;  // none
  std::vector<std::pair<std::string, std::string>> extra_headers;
  bool asset_protocol = false;
  bool isolation = false;
  bool freeze_prototype = false;
};

struct AppConfig {
  std::string product_name = "Quillary";
  std::string version = "0.9.0";
  std::string identifier = "com.vantor.app";
  std::vector<MainWindowSettings> windows;
  SecuritySettings security;
  bool global_page_object = false;
  std::string dev_url = "http://localhost:1420/";
  std::string frontend_dist = "../dist";
  std::vector<std::string> bundle_icons;
};

struct PackageIdentity {
  std::string name = "Quillary";
  SemanticVersion version;
  std::string authors = "vantor";
  std::string description = "Vantor - AI-powered creative writing app";
  std::string crate_name = "vantor";
};

struct WindowIcon {
  int width = 32, height = 32;
  const unsigned char* rgba = nullptr;  // width * height * 4 bytes, static storage
};

struct AppContext {
  AppConfig config;
  PackageIdentity package;
  std::optional<WindowIcon> app_icon;  // none
  WindowIcon default_window_icon;
  PermissionTable permissions;
  std::unique_ptr<EmbeddedAssets> assets;
  std::vector<std::string> global_scripts;  // empty
  const MainWindowSettings& main_window() const { return config.windows.front(); }
};

/// Fill `slot` with the complete context; `assets` is the record start-up filled.
/// Throws on a value that does not parse.
void build_context(std::optional<AppContext>& slot, const EmbeddedAssets& assets);

/// The body of the context thread.
std::optional<AppContext> context_thread(const EmbeddedAssets& assets);

}  // namespace quillary::context
