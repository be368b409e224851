/*
 * Starts the application: it registers command handlers and services with a builder, builds the
 * context on a separate thread, and hands that context to the builder's run. The service factories
 * are lambdas that take the App, so those reading its context get it only after the hand-over.
 * Failures reach process_entry as exceptions, except a failed context build, which ends the
 * process at once with the same status, 101.
 */
#include "lib/run.h"

#include <pthread.h>

#include <cstring>
#include <iostream>
#include <optional>

#include "app_context.h"
#include "platform/paths.h"
#include "services/app_service.h"
#include "services/dialog_service.h"
#include "services/event_service.h"
#include "services/fs_service.h"
#include "services/host_commands.h"
#include "services/http_service.h"
#include "services/opener_service.h"
#include "services/path_service.h"
#include "services/window_service.h"
#include "shell/app.h"

namespace quillary::lib {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;

// Carries the input to the thread and the outcome back. It lives on the starter's stack, which
// holds because the starter joins the thread before leaving; the join also makes the fields
// readable without a lock.
struct ContextJob {
  const context::EmbeddedAssets* assets = nullptr;
  std::optional<context::AppContext> result;
  bool failed = false;
  std::string error;
};

void* context_thread_main(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  pthread_setname_np(pthread_self(), "app-context");
  // An exception leaving a thread's start function would end the process through std::terminate,
  // so it is turned into fields. For one not derived from std::exception, error stays empty.
  try {
    job->result = context::context_thread(*job->assets);
  } catch (const std::exception& e) {
    job->failed = true;
    job->error = e.what();
  } catch (...) {
    job->failed = true;
  }
  return nullptr;
}

/// Build the context on a thread with an 8 MiB stack and wait for it.
context::AppContext build_context_on_thread(const context::EmbeddedAssets& assets) {
  ContextJob job;
  job.assets = &assets;
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextStackBytes);
  pthread_t thread;
  // pthread_create returns its error number and does not set errno, so the result itself goes into
  // the message.
  const int started = pthread_create(&thread, &attributes, &context_thread_main, &job);
  pthread_attr_destroy(&attributes);
  if (started != 0)
    throw shell::FatalError("unable to create thread with 8MiB stack: " + platform::system_error_text(started));
  pthread_join(thread, nullptr);
  if (job.failed || !job.result) {
    std::cerr << "the generated application context failed during its creation"
              << (job.error.empty() ? "" : ": " + job.error) << "\n";
    // std::exit does not unwind the stack, so process_entry's handlers add no second message.
    std::exit(101);
  }
  return std::move(*job.result);
}

void on_second_instance(shell::App& app, const std::vector<std::string>& arguments, const std::string&) {
  // Focus does not depend on a project being named; the event goes out only when the arguments
  // hold one.
  if (auto* window = app.window("main")) window->focus();
  if (auto path = services::first_project_argument(arguments)) app.emit("open-qlp-file", *path);
}

platform::Status on_setup(shell::App&) { return platform::ok_status(); }

}  // namespace

int run(int& argc, char**& argv) {
  shell::AppBuilder builder;
  builder.single_instance(&on_second_instance);
  builder.invoke_handler([](shell::App& app) -> std::unique_ptr<shell::CommandHandler> {
    return services::make_host_commands(app.arguments(), app.context().config.identifier);
  });
  builder.service([](shell::App&) { return services::make_fs_service(); });
  builder.service([](shell::App&) { return services::make_dialog_service(); });
  builder.service([](shell::App& app) { return services::make_http_service(app.context().permissions); });
  builder.service([](shell::App& app) { return services::make_opener_service(app.context().permissions); });
  // The opener comes with its link-click script: new-window and Ctrl/Shift links leave through it.
  builder.page_script(shell::link_click_script());
  // The shell's own services that the page relies on (window, events, paths, app information).
  builder.service([](shell::App& app) { return services::make_window_service(app); });
  builder.service([](shell::App& app) { return services::make_event_service(app); });
  builder.service([](shell::App&) { return services::make_path_service(); });
  builder.service([](shell::App& app) { return services::make_app_service(app.context().config); });
  builder.setup(&on_setup);

  const context::EmbeddedAssets& assets = context::embedded_assets();
  context::AppContext context = build_context_on_thread(assets);
  return builder.run(std::move(context), argc, argv);
}

int process_entry(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 101;
  } catch (...) {
    std::cerr << "error while running application: unknown failure\n";
    return 101;
  }
}

}  // namespace quillary::lib
