// Creating the platform's event loop and main window.
#pragma once

#include <memory>

#include "platform/result.h"
#include "platform/web_shell.h"

namespace quillary::platform {

/// Initialise the toolkit and make the main thread's event loop. Fails when no
/// display can be opened.
Result<std::unique_ptr<EventLoop>> create_event_loop(int& argc, char**& argv);

/// Create the main window with its web view, showing `config.entry_page` on the
/// application's scheme. Main thread only; the handlers must outlive the shell.
Result<std::unique_ptr<WebShell>> create_web_shell(const WindowConfig& config, WebShellHandlers handlers,
                                                   EventLoop& loop);

}  // namespace quillary::platform
