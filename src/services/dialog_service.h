// The dialog service, "dialog:<operation>": message boxes and the open and save
// choosers. Each call answers when the user closes the dialog; the event loop
// keeps running meanwhile.
#pragma once

#include <memory>

#include "platform/dialogs.h"
#include "shell/call.h"

namespace quillary::services {

class DialogService final : public shell::Service {
 public:
  explicit DialogService(std::unique_ptr<platform::Dialogs> dialogs) : m_dialogs(std::move(dialogs)) {}

  std::string name() const override { return "dialog"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override;

 private:
  std::unique_ptr<platform::Dialogs> m_dialogs;
};

std::unique_ptr<shell::Service> make_dialog_service();

}  // namespace quillary::services
