/*
 * Answers a command in one of two ways: the launch file is looked up in the saved command line and
 * answered inside invoke, while a token command becomes a job on m_token_queue and is answered
 * from there. A job works on its own copies and a shared hold on the secret store, and its error
 * texts pass through without_secret before they leave.
 */
#include "services/host_commands.h"

#include "platform/text.h"
#include "services/service_args.h"

namespace quillary::services {
namespace {

/// An error text with every occurrence of the token cut out, whatever produced it.
std::string without_secret(std::string text, const std::string& secret) {
  // An empty search text matches at every position, so the loop below would not end; read_token
  // and delete_token come here with an empty token.
  if (secret.empty()) return text;
  for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at))
    text.replace(at, secret.size(), "[token]");
  return text;
}

}  // namespace

std::optional<std::string> first_project_argument(const std::vector<std::string>& arguments) {
  for (std::size_t i = 1; i < arguments.size(); ++i)
    if (platform::is_project_file_name(arguments[i])) return arguments[i];
  return std::nullopt;
}

HostCommands::HostCommands(std::vector<std::string> arguments, std::unique_ptr<platform::SecretStore> secrets)
    : m_arguments(std::move(arguments)), m_secrets(std::move(secrets)), m_token_queue(1, "token-store") {}

// False leaves the responder untouched, so the caller can still answer a command that is not
// handled here.
bool HostCommands::invoke(const shell::Call& call, shell::Responder& responder) {
  if (call.command == "launch_file") {
    auto path = first_project_argument(m_arguments);
    responder.resolve(path ? shell::Json(*path) : shell::Json(nullptr));
    return true;
  }
  if (call.command == "store_token" || call.command == "read_token" || call.command == "delete_token") {
    run_token_command(call, responder);
    return true;
  }
  return false;
}

void HostCommands::run_token_command(const shell::Call& call, shell::Responder& responder) {
  std::string token;
  if (call.command == "store_token") {
    auto given = read_args(call.args, call.command, responder, [](const Args& args) { return args.text("token"); });
    if (!given) return;
    token = std::move(*given);
  }
  auto shared = std::make_shared<shell::Responder>(std::move(responder));
  // The job may run after invoke has returned, so it captures copies and the shared responder, not
  // references to the call.
  m_token_queue.post([secrets = m_secrets, command = call.command, token = std::move(token), shared]() {
    // Null stays the answer for a completed store or delete, and for a read that finds no token.
    platform::Result<shell::Json> answer = shell::Json(nullptr);
    if (command == "store_token") {
      if (auto stored = secrets->store(token); !stored) answer = stored.error();
    } else if (command == "read_token") {
      auto value = secrets->read();
      if (!value) answer = value.error();
      else if (*value) answer = shell::Json(**value);
    } else if (auto removed = secrets->remove(); !removed) {
      answer = removed.error();
    }
    if (!answer) answer = platform::host_error(without_secret(answer.error().message, token));
    shared->settle(std::move(answer));
  });
}

std::unique_ptr<shell::CommandHandler> make_host_commands(std::vector<std::string> arguments,
                                                          const std::string& identifier) {
  return std::make_unique<HostCommands>(std::move(arguments), platform::create_secret_store(identifier));
}

}  // namespace quillary::services
