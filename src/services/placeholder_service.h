// A registered service whose operations are not available in this build.
#pragma once

#include "shell/call.h"

namespace quillary::services {

class PlaceholderService final : public shell::Service {
 public:
  explicit PlaceholderService(std::string name) : m_name(std::move(name)) {}
  std::string name() const override { return m_name; }
  void invoke(const std::string&, const shell::Call& call, shell::Responder responder) override {
    responder.reject("Command " + call.command + " not found");
  }

 private:
  std::string m_name;
};

}  // namespace quillary::services
