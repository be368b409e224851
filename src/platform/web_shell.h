// The narrow surface through which the shell and the services see the native
// window, its web view and the event loop. One backend per platform implements it
// (src/platform/linux/ for GTK + WebKitGTK).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"

namespace quillary::platform {

/// How the `main` window is made; filled from the application context.
struct WindowConfig {
  std::string label;        // "main"
  std::string title;        // title at start
  std::string scheme;       // the application's own URI scheme, e.g. "quillary"
  std::string entry_page;   // "index.html"
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
  bool resizable = true;
  bool developer_tools = false;
  bool file_drops = true;
  std::string profile_dir;  // persistent web-view profile (local storage survives runs)
  std::string cache_dir;
  bool automation = false;  // let WebKitWebDriver drive this window
  const unsigned char* icon_rgba = nullptr;  // square RGBA image, static storage
  int icon_size = 0;
  std::vector<std::string> page_scripts;  // injected at document start, top frame only
  /// The isolated script world of the bridge: the page-message handler
  /// `message_handler` exists only there, and `bridge_scripts` run only there,
  /// in the top frame at document start. The page's own scripts cannot reach it.
  std::string bridge_world;
  std::string message_handler;
  std::vector<std::string> bridge_scripts;
};

/// One answer to a request on the application's scheme.
struct AssetResponse {
  int status = 200;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};

/// A page-to-host message as it arrived, with what is known of its sender.
struct PageMessage {
  std::string body;      // the JSON text the page posted
  std::string page_uri;  // URI of the web view's main frame at arrival
  /// A long text argument that came beside the call's JSON, as UTF-8 (the
  /// call names it; see Bridge::world_script).
  std::optional<std::string> payload;
  std::chrono::system_clock::time_point received{};  // when the message arrived
};

/// Settles one page message. Exactly one of resolve/reject takes effect; a reply
/// dropped without either is rejected so no page promise waits forever.
/// Must be used on the main thread.
class MessageReply {
 public:
  virtual ~MessageReply() = default;
  virtual void resolve(const std::string& json) = 0;
  virtual void reject(const std::string& text) = 0;
};

enum class DropKind { Enter, Over, Leave, Drop };
struct DropEvent {
  DropKind kind = DropKind::Enter;
  std::vector<std::string> paths;
  double x = 0, y = 0;
};

/// Callbacks the shell gives the window. All run on the main thread.
struct WebShellHandlers {
  std::function<void(PageMessage, std::unique_ptr<MessageReply>)> on_message;
  std::function<AssetResponse(const std::string& uri)> on_asset_request;
  /// The user (or the window manager) asked to close; return true to let it close now.
  std::function<bool()> on_close_requested;
  std::function<void(const DropEvent&)> on_drop;
  /// A top-level navigation to a foreign URI was refused; http(s) goes to the opener.
  std::function<void(const std::string& uri)> on_external_navigation;
  std::function<void()> on_destroyed;
  /// A new document was committed in the main frame (first load or reload): what
  /// the previous page had asked of the host no longer holds.
  std::function<void()> on_page_loaded;
};

/// The main window with its web view. Main thread only.
class WebShell {
 public:
  virtual ~WebShell() = default;
  virtual void set_title(const std::string& title) = 0;
  virtual std::string title() const = 0;
  /// Give the window the focus if it is visible, not minimised and not in front.
  virtual void focus() = 0;
  /// Destroy the window at once; on_destroyed follows.
  virtual void destroy() = 0;
  /// Run a script in the page's main frame (host-to-page events).
  virtual void run_script(const std::string& script) = 0;
};

/// The event loop of the main thread.
class EventLoop {
 public:
  virtual ~EventLoop() = default;
  virtual void run() = 0;
  virtual void quit() = 0;
  /// Queue a task for the main thread; callable from any thread.
  virtual void post(std::function<void()> task) = 0;
};

}  // namespace quillary::platform
