/*
 * Answers the page's window operations by matching the operation name against a chain of cases,
 * each of which settles the responder. Operations that end the window resolve their call first and
 * only then post the destruction to the event loop, because the answer itself travels through that
 * window. The read-only facts come from the live window or from the settings it was built with.
 */
#include "services/window_service.h"

#include "services/service_args.h"

namespace quillary::services {

using shell::Json;

// The task captures the label rather than a window pointer and looks the window up again when it
// runs, so a second queued destroy finds null and does nothing.
void WindowService::destroy_later() {
  auto& app = m_app;
  const std::string label = app.context().main_window().label;
  app.loop().post([&app, label]() {
    if (auto* window = app.window(label)) window->destroy();
  });
}

void WindowService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  const auto& settings = m_app.context().main_window();
  platform::WebShell* window = m_app.window(call.caller.window_label);

  if (operation == "set_title") {
    return with_args(call.args, operation, responder, [&](const Args& args) {
      const auto title = args.text("title");
      if (window) window->set_title(title);
      responder.resolve(nullptr);
    });
  }
  if (operation == "close") {
    // As if the user closed the window: a listening page decides, else it goes.
    if (window && m_app.page_handles_close()) {
      responder.resolve(nullptr);
      m_app.emit("close-requested", nullptr);
      return;
    }
    responder.resolve(nullptr);
    if (window) destroy_later();
    return;
  }
  if (operation == "destroy") {
    responder.resolve(nullptr);
    if (window) destroy_later();
    return;
  }
  // Once the window is gone, the configured title stands in for the live one.
  if (operation == "title") return responder.resolve(window ? window->title() : settings.title);
  // What the window was built with and cannot change at run time.
  if (operation == "is_resizable") return responder.resolve(settings.resizable);
  if (operation == "is_maximizable") return responder.resolve(settings.maximizable);
  if (operation == "is_minimizable") return responder.resolve(settings.minimizable);
  if (operation == "is_closable") return responder.resolve(settings.closable);
  if (operation == "is_decorated") return responder.resolve(settings.decorations);
  if (operation == "is_always_on_top") return responder.resolve(settings.always_on_top);
  // Both are answered by whether the calling window still exists, not by asking the widget.
  if (operation == "is_visible" || operation == "is_enabled") return responder.resolve(window != nullptr);
  responder.reject("window:" + operation + " is not available on this platform");
}

std::unique_ptr<shell::Service> make_window_service(shell::App& app) { return std::make_unique<WindowService>(app); }

}  // namespace quillary::services
