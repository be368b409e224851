// The window service, "window:<operation>": the `main` window's title, closing
// it the way the user does (the page hears close-requested first when it
// listens) and destroying it, plus the few facts the host knows of it.
#pragma once

#include <memory>

#include "shell/app.h"
#include "shell/call.h"

namespace quillary::services {

class WindowService final : public shell::Service {
 public:
  explicit WindowService(shell::App& app) : m_app(app) {}
  std::string name() const override { return "window"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override;

 private:
  /// Destroy the window after the current call has had its answer.
  void destroy_later();
  shell::App& m_app;
};

std::unique_ptr<shell::Service> make_window_service(shell::App& app);

}  // namespace quillary::services
