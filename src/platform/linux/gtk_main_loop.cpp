// GTK event loop: gtk_main on the main thread, tasks from any thread through the
// default main context.
#include <gtk/gtk.h>

#include <functional>

#include "platform/linux/compositing_mode.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/main_loop.h"

namespace quillary::platform {
namespace {

using Task = std::function<void()>;

gboolean run_task(gpointer data) {
  auto* task = static_cast<Task*>(data);
  try {
    (*task)();
  } catch (const std::exception& e) {
    g_warning("task on the main thread failed: %s", e.what());
  } catch (...) {
    g_warning("task on the main thread failed");
  }
  return G_SOURCE_REMOVE;
}

class GtkEventLoop final : public EventLoop {
 public:
  void run() override { gtk_main(); }
  void quit() override {
    if (gtk_main_level() > 0) gtk_main_quit();
  }
  void post(std::function<void()> task) override {
    // Always deferred, also on the main thread, so a reply never re-enters its caller.
    g_idle_add_full(G_PRIORITY_DEFAULT, run_task, gtk::Boxed<Task>::make(std::move(task)), gtk::Boxed<Task>::destroy);
  }
};

}  // namespace

Result<std::unique_ptr<EventLoop>> create_event_loop(int& argc, char**& argv) {
  // The web view's compositing mode needs a look at the GPU; it runs while the toolkit starts.
  start_compositing_probe();
  if (!gtk_init_check(&argc, &argv)) return host_error("cannot open the display");
  return std::unique_ptr<EventLoop>(std::make_unique<GtkEventLoop>());
}

}  // namespace quillary::platform
