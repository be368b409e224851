// The application-information service: "app:version", "app:name" and
// "app:identifier", answered from the build-time configuration.
#pragma once

#include <memory>

#include "app_context.h"
#include "shell/call.h"

namespace quillary::services {

// Answers three questions about the application at once from its configuration, without reading
// any arguments, and rejects every other operation with the full command name.
class AppService final : public shell::Service {
 public:
  explicit AppService(const context::AppConfig& config) : m_config(config) {}
  std::string name() const override { return "app"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override {
    if (operation == "version") return responder.resolve(m_config.version);
    if (operation == "name") return responder.resolve(m_config.product_name);
    if (operation == "identifier") return responder.resolve(m_config.identifier);
    responder.reject("Command " + call.command + " not found");
  }

 private:
  // Held by reference, not copied, so the configuration given to make_app_service must outlive the
  // service.
  const context::AppConfig& m_config;
};

inline std::unique_ptr<shell::Service> make_app_service(const context::AppConfig& config) {
  return std::make_unique<AppService>(config);
}

}  // namespace quillary::services
