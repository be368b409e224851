// The host's start-up.
#pragma once

namespace quillary::lib {

/// Register the services, build the application context on its own thread, open
/// the `main` window and run the event loop. Returns the exit status; throws
/// shell::FatalError on a start-up failure.
int run(int& argc, char**& argv);

/// The process's main function: runs `run` and turns a fatal error into a line on
/// stderr and exit status 101.
int process_entry(int argc, char** argv);

}  // namespace quillary::lib
