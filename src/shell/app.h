// The running application and the builder that assembles it: services, the host's
// command handler, the single-instance hand-over and the setup hook are
// registered in order, then run() opens the `main` window and runs the event loop.
#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app_context.h"
#include "platform/web_shell.h"
#include "shell/asset_server.h"
#include "shell/bridge.h"
#include "shell/call.h"

namespace quillary::shell {

/// A failure that ends start-up with exit status 101; the text goes to stderr.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class App;

/// Called on the main thread for every launch handed over by a later instance.
using SecondInstanceCallback =
    std::function<void(App& app, const std::vector<std::string>& arguments, const std::string& working_directory)>;
using ServiceFactory = std::function<std::unique_ptr<Service>(App& app)>;
using CommandFactory = std::function<std::unique_ptr<CommandHandler>(App& app)>;
using SetupHook = std::function<platform::Status(App& app)>;

/// What services and callbacks see of the running program. Main thread only,
/// except loop().post().
class App {
 public:
  App(const context::AppContext& context, platform::EventLoop& loop, std::vector<std::string> arguments);

  const context::AppContext& context() const { return m_context; }
  platform::EventLoop& loop() { return m_loop; }
  /// The window with this label, or null (before it exists, after it is gone).
  platform::WebShell* window(const std::string& label);
  /// The process's command line, program path first.
  const std::vector<std::string>& arguments() const { return m_arguments; }
  Bridge& bridge() { return *m_bridge; }
  /// Send an event to every listener in the page.
  void emit(const std::string& event, const Json& payload) { m_bridge->emit(event, payload); }

  /// Whether the page asked to be told of close requests (it then decides).
  void set_page_handles_close(bool handles) { m_page_handles_close = handles; }
  bool page_handles_close() const { return m_page_handles_close; }

 private:
  friend class AppBuilder;
  const context::AppContext& m_context;
  platform::EventLoop& m_loop;
  std::vector<std::string> m_arguments;
  std::unique_ptr<Bridge> m_bridge;
  std::unique_ptr<platform::WebShell> m_main;
  bool m_page_handles_close = false;
  bool m_window_gone = false;
};

class AppBuilder {
 public:
  AppBuilder& single_instance(SecondInstanceCallback callback);
  AppBuilder& invoke_handler(CommandFactory factory);
  AppBuilder& service(ServiceFactory factory);
  AppBuilder& page_script(std::string script);
  AppBuilder& setup(SetupHook hook);

  /// Build the application, open the `main` window and run the event loop until
  /// the window is destroyed. Returns the exit status (0 for a later launch that
  /// handed over, 0 when the window closed). Throws FatalError on failure.
  int run(context::AppContext context, int& argc, char**& argv);

 private:
  SecondInstanceCallback m_second_instance;
  CommandFactory m_commands;
  std::vector<ServiceFactory> m_services;
  std::vector<std::string> m_page_scripts;
  SetupHook m_setup;
};

}  // namespace quillary::shell
