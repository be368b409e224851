// The event service, "event:listen" / "event:unlisten": the page says which host
// events it listens for. Only close-requested changes what the host does: while
// the page listens, a close request is the page's to decide.
#pragma once

#include <memory>

#include "shell/app.h"
#include "shell/call.h"

namespace quillary::services {

class EventService final : public shell::Service {
 public:
  explicit EventService(shell::App& app) : m_app(app) {}
  std::string name() const override { return "event"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override;

 private:
  shell::App& m_app;
};

std::unique_ptr<shell::Service> make_event_service(shell::App& app);

}  // namespace quillary::services
