// The host's own commands: `launch_file` and the token commands.
#pragma once

#include <string>
#include <vector>

#include "shell/call.h"

namespace quillary::services {

/// The first argument after the program path whose lower-case form ends in
/// ".qlp", unchanged; none when there is none.
std::optional<std::string> first_project_argument(const std::vector<std::string>& arguments);

class HostCommands final : public shell::CommandHandler {
 public:
  explicit HostCommands(std::vector<std::string> arguments) : m_arguments(std::move(arguments)) {}
  bool invoke(const shell::Call& call, shell::Responder& responder) override;

 private:
  std::vector<std::string> m_arguments;
};

}  // namespace quillary::services
