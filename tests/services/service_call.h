// Runs one service operation or host command and waits for its answer, which
// may come from a worker thread.
#pragma once

#include <chrono>
#include <future>
#include <string>

#include "shell/call.h"

namespace quillary::services::testing {

inline shell::Call make_call(const std::string& command, shell::Json args) {
  shell::Call call;
  call.command = command;
  call.args = std::move(args);
  call.caller = {"main", true};
  return call;
}

/// The answer of `service` to "<service>:<operation>" with `args`.
inline platform::Result<shell::Json> call_service(shell::Service& service, const std::string& operation,
                                                  shell::Json args) {
  auto promise = std::make_shared<std::promise<platform::Result<shell::Json>>>();
  auto answer = promise->get_future();
  service.invoke(operation, make_call(service.name() + ":" + operation, std::move(args)),
                 shell::Responder([promise](platform::Result<shell::Json> result) { promise->set_value(result); }));
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    return platform::host_error("no answer within 10 s");
  return answer.get();
}

}  // namespace quillary::services::testing
