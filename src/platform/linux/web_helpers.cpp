// The web view's helper processes at the end of the program: found among this
// process's children by their executable, waited for while the main context runs.
#include <glib.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <fstream>
#include <string>
#include <vector>

#include "platform/linux/gobject_ptr.h"
#include "platform/main_loop.h"

namespace quillary::platform {
namespace {

struct ProcessState {
  int parent = 0;
  char state = 0;
};

/// Parent and state from /proc/PID/stat; nothing when the process is gone.
bool read_state(int pid, ProcessState& out) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  // The command name is in parentheses and may hold spaces: the fields follow the last ')'.
  const auto close = line.rfind(')');
  if (close == std::string::npos || close + 4 >= line.size()) return false;
  out.state = line[close + 2];
  out.parent = std::atoi(line.c_str() + close + 4);
  return true;
}

bool running_child(int pid) {
  ProcessState state;
  if (!read_state(pid, state) || state.parent != static_cast<int>(getpid())) return false;
  return state.state != 'Z' && state.state != 'X';
}

bool is_web_helper(int pid) {
  gtk::GCharPtr target(g_file_read_link(("/proc/" + std::to_string(pid) + "/exe").c_str(), nullptr));
  if (!target) return false;
  const std::string exe = target.get();
  return exe.find("/webkit2gtk-4.1/") != std::string::npos;
}

}  // namespace

std::vector<int> web_helper_processes() {
  std::vector<int> helpers;
  gtk::CPtr<GDir, g_dir_close> proc(g_dir_open("/proc", 0, nullptr));
  if (!proc) return helpers;
  while (const char* name = g_dir_read_name(proc.get())) {
    if (!std::isdigit(static_cast<unsigned char>(name[0]))) continue;
    const int pid = std::atoi(name);
    if (running_child(pid) && is_web_helper(pid)) helpers.push_back(pid);
  }
  return helpers;
}

void wait_for_web_helpers(const std::vector<int>& helpers, std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  auto any_running = [&] {
    for (int pid : helpers)
      if (running_child(pid)) return true;
    return false;
  };
  while (any_running() && std::chrono::steady_clock::now() < deadline) {
    // The context's teardown talks to the helpers over the main context; keep it turning.
    while (std::chrono::steady_clock::now() < deadline && g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(10 * 1000);
  }
}

}  // namespace quillary::platform
