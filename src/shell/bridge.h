// The page bridge: takes each page-to-host message, checks its sender and the
// permission table, hands it to a service or the host's commands, and settles it
// exactly once. Also carries host-to-page events.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "permission_table.h"
#include "platform/web_shell.h"
#include "shell/call.h"

namespace quillary::shell {

class Bridge {
 public:
  /// `origin` is our own page origin ("quillary://localhost").
  Bridge(const context::PermissionTable& permissions, platform::EventLoop& loop, std::string window_label,
         std::string origin);

  void add_service(std::unique_ptr<Service> service);
  void set_command_handler(std::unique_ptr<CommandHandler> handler);
  void attach(platform::WebShell* shell) { m_shell = shell; }

  /// One message from the page (main thread).
  void on_message(platform::PageMessage message, std::unique_ptr<platform::MessageReply> reply);

  /// Send an event to every listener in the page (main thread).
  void emit(const std::string& event, const Json& payload);

  /// The window committed a new page: every service lets go of what the old
  /// page left open (main thread).
  void page_loaded();

  /// The page's half, injected into the top frame's page world at document
  /// start: `window.__QUILLARY_IPC__` (invoke, listen, and the host's dispatch),
  /// which posts each call to its own window and waits for the reply there.
  std::string page_script() const;
  /// The host's half, injected into the top frame in the bridge's own script
  /// world (kBridgeWorld), the only world with the message handler: it forwards
  /// the calls our top window posts to itself and posts the answers back.
  std::string world_script() const;

  /// Route one already-parsed call (used by tests and by on_message).
  void dispatch(Call call, Responder responder);

 private:
  const context::PermissionTable& m_permissions;
  platform::EventLoop& m_loop;
  std::string m_window_label;
  std::string m_origin;
  std::map<std::string, std::unique_ptr<Service>> m_services;
  std::unique_ptr<CommandHandler> m_commands;
  platform::WebShell* m_shell = nullptr;
};

/// The link-click script: new-window links, and links clicked with Ctrl or Shift,
/// go to the opener instead of the web view.
std::string link_click_script();

/// The isolated script world of the bridge and its message handler's name.
inline constexpr const char* kBridgeWorld = "quillary-bridge";
inline constexpr const char* kMessageHandler = "quillary";

}  // namespace quillary::shell
