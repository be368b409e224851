// The host's own commands: `launch_file` and the token commands `store_token`,
// `read_token` and `delete_token`.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/secret_store.h"
#include "services/work_queue.h"
#include "shell/call.h"

namespace quillary::services {

/// The first argument after the program path whose lower-case form ends in
/// ".qlp", unchanged; none when there is none.
std::optional<std::string> first_project_argument(const std::vector<std::string>& arguments);

class HostCommands final : public shell::CommandHandler {
 public:
  HostCommands(std::vector<std::string> arguments, std::unique_ptr<platform::SecretStore> secrets);
  bool invoke(const shell::Call& call, shell::Responder& responder) override;

 private:
  void run_token_command(const shell::Call& call, shell::Responder& responder);

  std::vector<std::string> m_arguments;
  std::shared_ptr<platform::SecretStore> m_secrets;
  // One worker: the token commands run one after another, in the order called,
  // and a keyring prompt never holds up the window. Last member: joined first.
  WorkQueue m_token_queue;
};

/// The handler as the program installs it: the command line and the credential
/// store entry of the application `identifier`.
std::unique_ptr<shell::CommandHandler> make_host_commands(std::vector<std::string> arguments,
                                                          const std::string& identifier);

}  // namespace quillary::services
