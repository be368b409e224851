/*
 * Assembles the application context in a local object and moves it into the caller's slot as the
 * last step, so an exception from parsing the version, an address or a URL pattern leaves the slot
 * as it was.
 */
#include "app_context.h"

#include <stdexcept>

#include "service_hosts.h"
#include "window_icon.h"

namespace quillary::context {

SemanticVersion SemanticVersion::parse(const std::string& text) {
  SemanticVersion v;
  int consumed = 0;
  // %n stores how many characters were read and does not count towards the result of sscanf, so 3
  // still means three numbers. "1.2.3-rc" yields 3 but consumes 5 of 8 characters, and is
  // rejected.
  if (std::sscanf(text.c_str(), "%d.%d.%d%n", &v.major, &v.minor, &v.patch, &consumed) != 3 ||
      consumed != static_cast<int>(text.size()) || v.major < 0 || v.minor < 0 || v.patch < 0)
    throw std::invalid_argument("not a semantic version: " + text);
  return v;
}

void build_context(std::optional<AppContext>& slot, const EmbeddedAssets& assets) {
  AppContext context;
  AppConfig& config = context.config;
  MainWindowSettings window;
#ifdef QUILLARY_DEVELOPER_TOOLS
  window.developer_tools = true;
#endif
  config.windows.push_back(window);

  context.assets = std::make_unique<EmbeddedAssets>(assets);
  // The version must parse, or the context is not built.
  SemanticVersion::parse(config.version);
  context.permissions = PermissionTable::build(ServiceHosts{kServiceBaseUrl, kMakerSite, kUpdateBaseUrl});
  context.default_window_icon = WindowIcon{32, 32, kWindowIconRgba};
  slot = std::move(context);
}

std::optional<AppContext> context_thread(const EmbeddedAssets& assets) {
  std::optional<AppContext> slot;
  build_context(slot, assets);
  return slot;
}

}  // namespace quillary::context
