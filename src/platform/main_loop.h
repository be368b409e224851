// Creating the platform's event loop and main window.
#pragma once

#include <chrono>
#include <memory>
#include <vector>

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

/// The web view's helper processes (network, web) that this process started and that still run.
std::vector<int> web_helper_processes();

/// Run the main thread's event loop until the given helper processes have ended or `bound`
/// has passed. The network process writes web storage out as it ends, so a host that exits
/// first leaves the last writes to a process that nothing waits for.
void wait_for_web_helpers(const std::vector<int>& helpers, std::chrono::milliseconds bound);

}  // namespace quillary::platform
