// One page-to-host call as the bridge hands it to the permission check and a service.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/result.h"
#include "shell/call_trace.h"

namespace quillary::shell {

using Json = nlohmann::json;

/// Who is calling: the window's label and whether the page is one of our own.
struct Caller {
  std::string window_label;  // "main"
  bool local_page = false;   // served from the embedded files on our own scheme
};

/// A call of the page. `command` is the whole name as sent: "service:operation"
/// for a shell service, a bare name ("launch_file") for a host command.
struct Call {
  std::string command;
  Json args = Json::object();
  Caller caller;
  /// The grants that passed the permission check (operation scope numbers, 0 = none).
  std::vector<int> scopes;
  /// Where the call's time goes; null unless calls are traced.
  CallTracePtr trace;
};

/// Settles a call exactly once; may be invoked from any thread (the bridge marshals
/// the answer to the main thread). A Responder dropped unanswered rejects the call.
class Responder {
 public:
  using Settle = std::function<void(platform::Result<Json>)>;
  explicit Responder(Settle settle) : m_settle(std::make_shared<Settle>(std::move(settle))) {}
  Responder(Responder&&) noexcept = default;
  Responder& operator=(Responder&&) noexcept = default;
  Responder(const Responder&) = delete;
  Responder& operator=(const Responder&) = delete;
  ~Responder() {
    if (m_settle && *m_settle) (*m_settle)(platform::HostError{"the host dropped the call without an answer"});
  }

  void resolve(Json value) { settle(std::move(value)); }
  void reject(std::string text) { settle(platform::HostError{std::move(text)}); }
  void settle(platform::Result<Json> result) {
    if (!m_settle || !*m_settle) return;
    auto settle = std::move(*m_settle);
    *m_settle = nullptr;
    settle(std::move(result));
  }

 private:
  std::shared_ptr<Settle> m_settle;
};

/// A host service: owns one service name ("fs", "dialog", ...) and its operations.
class Service {
 public:
  virtual ~Service() = default;
  /// The service part of the full names this service answers.
  virtual std::string name() const = 0;
  /// Run one operation (the part after "service:"). Called on the main thread after
  /// the permission check; must settle the responder exactly once, from any thread.
  virtual void invoke(const std::string& operation, const Call& call, Responder responder) = 0;
  /// A new page was committed in the window (first load or reload): what the
  /// previous page left open (request ids, handles) can no longer be used.
  /// Main thread.
  virtual void page_loaded() {}
};

/// The host's own commands (`launch_file`, the token commands). Returns false for
/// a name it does not know, and then must not touch the responder.
class CommandHandler {
 public:
  virtual ~CommandHandler() = default;
  virtual bool invoke(const Call& call, Responder& responder) = 0;
};

}  // namespace quillary::shell
