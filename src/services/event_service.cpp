/*
 * Records whether the page takes over close requests: "listen" passes true, "unlisten" passes
 * false. Other event names are answered with null and change nothing, so the page can treat all
 * events alike.
 */
#include "services/event_service.h"

#include "services/service_args.h"

namespace quillary::services {

void EventService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  if (operation != "listen" && operation != "unlisten")
    return responder.reject("Command " + call.command + " not found");
  with_args(call.args, operation, responder, [&](const Args& args) {
    if (args.text("event") == "close-requested") m_app.set_page_handles_close(operation == "listen");
    responder.resolve(nullptr);
  });
}

std::unique_ptr<shell::Service> make_event_service(shell::App& app) { return std::make_unique<EventService>(app); }

}  // namespace quillary::services
