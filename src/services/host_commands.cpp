#include "services/host_commands.h"

#include <glib.h>

namespace quillary::services {
namespace {

bool ends_with_qlp(const std::string& argument) {
  // Unicode lower case; bytes that are not UTF-8 are replaced first so the test still answers.
  gchar* valid = g_utf8_make_valid(argument.c_str(), static_cast<gssize>(argument.size()));
  gchar* lower = g_utf8_strdown(valid, -1);
  const bool match = g_str_has_suffix(lower, ".qlp");
  g_free(lower);
  g_free(valid);
  return match;
}

}  // namespace

std::optional<std::string> first_project_argument(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (ends_with_qlp(arguments[i])) return arguments[i];
  return std::nullopt;
}

bool HostCommands::invoke(const shell::Call& call, shell::Responder& responder) {
  if (call.command == "launch_file") {
    auto path = first_project_argument(m_arguments);
    responder.resolve(path ? shell::Json(*path) : shell::Json(nullptr));
    return true;
  }
  return false;
}

}  // namespace quillary::services
