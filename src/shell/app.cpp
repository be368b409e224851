/*
 * Assembles the application and runs it from start-up to exit. The builder methods only store
 * callbacks and factories; run() then creates the event loop, claims the single instance, builds
 * the bridge with its services, opens the window and runs the setup hook before entering the loop.
 * From there the window's handlers carry page messages, asset requests, close requests and drops
 * to the bridge or the asset server. When the widget is destroyed the loop quits, and run()
 * releases the web view before it returns.
 */
#include "shell/app.h"

#include <cstdlib>
#include <cstring>
#include <iostream>

#include "platform/main_loop.h"
#include "platform/paths.h"
#include "platform/single_instance.h"

namespace quillary::shell {
namespace {

constexpr const char* kScheme = "quillary";
constexpr const char* kOrigin = "quillary://localhost";

const char* drop_kind_name(platform::DropKind kind) {
  switch (kind) {
    case platform::DropKind::Enter: return "enter";
    case platform::DropKind::Over: return "over";
    case platform::DropKind::Leave: return "leave";
    case platform::DropKind::Drop: return "drop";
  }
  // Reached only by a value outside the enumerators; the page then sees the drag as ended.
  return "leave";
}

bool has_flag(int argc, char** argv, const char* flag) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], flag) == 0) return true;
  return false;
}

}  // namespace

App::App(const context::AppContext& context, platform::EventLoop& loop, std::vector<std::string> arguments)
    : m_context(context), m_loop(loop), m_arguments(std::move(arguments)) {}

// m_main keeps the shell object until run() ends, so the gone flag is what makes the window
// disappear for callers as soon as its widget is destroyed.
platform::WebShell* App::window(const std::string& label) {
  return label == m_context.main_window().label && !m_window_gone ? m_main.get() : nullptr;
}

AppBuilder& AppBuilder::single_instance(SecondInstanceCallback callback) {
  m_second_instance = std::move(callback);
  return *this;
}
AppBuilder& AppBuilder::invoke_handler(CommandFactory factory) {
  m_commands = std::move(factory);
  return *this;
}
AppBuilder& AppBuilder::service(ServiceFactory factory) {
  m_services.push_back(std::move(factory));
  return *this;
}
AppBuilder& AppBuilder::page_script(std::string script) {
  m_page_scripts.push_back(std::move(script));
  return *this;
}
AppBuilder& AppBuilder::setup(SetupHook hook) {
  m_setup = std::move(hook);
  return *this;
}

int AppBuilder::run(context::AppContext context, int& argc, char**& argv) {
  // The flag and the argument copy are taken before the event loop is handed argc and argv, so
  // nothing done to them there affects either.
  const bool automation = has_flag(argc, argv, "--automation");
  std::vector<std::string> arguments(argv, argv + argc);

  auto loop = platform::create_event_loop(argc, argv);
  if (!loop) throw FatalError("error while running application: " + loop.error().message);

  App app(context, **loop, arguments);

  std::unique_ptr<platform::InstanceGuard> instance;
  if (m_second_instance) {
    // The callback refers to `app`, and the guard is declared after it, so the guard is destroyed
    // first. A launch that does not get the claim ends here with status 0, before any bridge,
    // service or window exists.
    auto claim = platform::claim_single_instance(
        context.config.identifier, arguments, [&app, callback = m_second_instance](platform::HandOver handover) {
          callback(app, handover.arguments, handover.working_directory);
        });
    if (!claim.first) return 0;
    instance = std::move(claim.guard);
  }

  // The bridge has to exist before the factories run, since each gets the App and may call
  // bridge() or emit(), which dereference it unchecked.
  app.m_bridge = std::make_unique<Bridge>(context.permissions, **loop, context.main_window().label, kOrigin);
  try {
    if (m_commands) app.m_bridge->set_command_handler(m_commands(app));
    for (auto& factory : m_services) app.m_bridge->add_service(factory(app));
  } catch (const std::exception& e) {
    // A service that cannot start (no HTTP session, say) fails the build of the application.
    throw FatalError(std::string("error while running application: ") + e.what());
  }

  const auto& settings = context.main_window();
  platform::WindowConfig window;
  window.label = settings.label;
  window.title = settings.title;
  window.scheme = kScheme;
  window.entry_page = settings.page;
  window.width = settings.width;
  window.height = settings.height;
  window.min_width = settings.min_width;
  window.min_height = settings.min_height;
  window.resizable = settings.resizable;
  window.developer_tools = settings.developer_tools;
  window.file_drops = settings.drag_drop;
  window.profile_dir = platform::user_data_dir() + "/" + context.config.identifier + "/webview";
  window.cache_dir = platform::user_cache_dir() + "/" + context.config.identifier + "/webview";
  window.automation = automation;
  window.icon_rgba = context.default_window_icon.rgba;
  window.icon_size = context.default_window_icon.width;
  // The bridge's own script goes in ahead of the builder's page scripts, which can use the object
  // it defines.
  window.page_scripts.push_back(app.m_bridge->page_script());
  window.bridge_world = kBridgeWorld;
  window.message_handler = kMessageHandler;
  window.bridge_scripts.push_back(app.m_bridge->world_script());
  for (const auto& script : m_page_scripts) window.page_scripts.push_back(script);

  std::string hidden_asset;
#ifdef QUILLARY_TEST_HOOKS
  if (const char* hide = std::getenv("QUILLARY_TEST_HIDE_ASSET")) hidden_asset = hide;
#endif
  // The asset request handler holds this local by reference, so it must stay alive as long as the
  // window can ask for files.
  AssetServer assets(context.assets->files, kOrigin, hidden_asset);

  platform::WebShellHandlers handlers;
  handlers.on_message = [&app](platform::PageMessage message, std::unique_ptr<platform::MessageReply> reply) {
    app.bridge().on_message(std::move(message), std::move(reply));
  };
  handlers.on_asset_request = [&assets](const std::string& uri) { return assets.serve(uri); };
  // Without a listening page the close goes ahead. Otherwise it is held back and the page gets the
  // event; it can still end the window with the destroy operation.
  handlers.on_close_requested = [&app]() {
    if (!app.m_page_handles_close) return true;
    app.emit("close-requested", nullptr);
    return false;
  };
  handlers.on_drop = [&app](const platform::DropEvent& drop) {
    app.emit("drag-drop", Json{{"type", drop_kind_name(drop.kind)},
                               {"paths", drop.paths},
                               {"position", {{"x", drop.x}, {"y", drop.y}}}});
  };
  handlers.on_external_navigation = [&app](const std::string& uri) {
    // A followed link leaves through the opener, under the opener's URL scope.
    Call call;
    // The call skips on_message() but still passes the permission check in dispatch(), with the
    // caller marked as the local page. Nobody waits for the outcome, so the responder discards it.
    call.command = "opener:open_url";
    call.args = Json{{"url", uri}};
    call.caller = Caller{app.context().main_window().label, true};
    app.bridge().dispatch(std::move(call), Responder([](platform::Result<Json>) {}));
  };
  // A reloaded page has no close-requested listener until it asks again, and
  // nothing the old page opened (HTTP request ids) can be reached any more.
  handlers.on_page_loaded = [&app]() {
    app.m_page_handles_close = false;
    app.m_bridge->page_loaded();
  };
  handlers.on_destroyed = [&app]() {
    // The widget is gone; the shell object itself is freed when run() returns.
    app.m_window_gone = true;
    // Detaching the shell turns later emits into no-ops, so a service finishing its work after
    // this point does not reach the destroyed widget.
    app.m_bridge->attach(nullptr);
    app.loop().quit();
  };

  auto shell = platform::create_web_shell(window, handlers, **loop);
  if (!shell) throw FatalError("Failed to setup app: " + shell.error().message);
  app.m_main = std::move(*shell);
  // Attached before the setup hook, so that events emitted from the hook have a shell to go to.
  app.m_bridge->attach(app.m_main.get());

  if (m_setup) {
    if (auto status = m_setup(app); !status) throw FatalError("Failed to setup app: " + status.error().message);
  }

  (*loop)->run();

  // Web storage (the page's settings, the recovery draft) reaches disk only as the network
  // process ends, which follows the release of the web view's context: release it and give the
  // helpers a short while, so a value set just before the close is there at the next start.
  const auto helpers = platform::web_helper_processes();
  // The helpers were listed while the web view still existed, so the wait below knows which
  // processes this release concerns.
  app.m_main.reset();
  platform::wait_for_web_helpers(helpers, std::chrono::seconds(2));
  return 0;
}

}  // namespace quillary::shell
