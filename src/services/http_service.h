// The HTTP client service: "http:fetch" prepares a request (its address checked
// against the scopes of the call's grants before anything is sent) and answers a
// request id; "http:fetch_send" sends it and answers the response head;
// "http:fetch_read_body" answers the body chunk by chunk; "http:fetch_cancel" and
// "http:fetch_cancel_body" stop it. Each chunk crosses as base64 with one flag byte
// appended: 0 for data, 1 for the end (which carries no data).
//
// Once the page reads a body, the service reads it ahead of the page and answers a
// read with every byte that arrived since the last answer, joined, at most one answer
// per frame (16 ms) unless a large amount is waiting: a reply streamed in many small
// pieces then costs the page one bridge round trip per frame, not one per piece.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "permission_table.h"
#include "platform/http_client.h"
#include "shell/call.h"

namespace quillary::services {

class HttpService final : public shell::Service {
 public:
  HttpService(const context::PermissionTable& permissions, std::unique_ptr<platform::HttpClient> client);

  std::string name() const override { return "http"; }
  void invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) override;
  /// Drops every request of the old page: a body never read or cancelled would
  /// otherwise hold its connection and its entry until the program ends. A send
  /// or read still waiting is rejected.
  void page_loaded() override;
  /// How many request ids are open (tests).
  std::size_t open_requests() const { return m_requests.size(); }

 private:
  /// A one-shot main-loop timeout; destroying it removes the source.
  class Timeout {
   public:
    Timeout() = default;
    Timeout(const Timeout&) = delete;
    Timeout& operator=(const Timeout&) = delete;
    ~Timeout();
    bool active() const { return m_id != 0; }
    void start(HttpService* service, std::uint32_t rid, std::chrono::milliseconds delay);
    void stop();
    /// The source ran and is gone.
    void fired() { m_id = 0; }

   private:
    unsigned m_id = 0;
  };

  struct Request {
    std::unique_ptr<platform::HttpExchange> exchange;
    bool busy = false;     // a send is waiting for its callback
    bool no_body = false;  // the status carries no body
    // The body, read ahead of the page.
    bool reading = false;                  // a read of the exchange is running
    std::string arrived;                   // bytes not yet handed to the page, in order
    bool ended = false;                    // the exchange's body has ended
    std::optional<std::string> failure;    // the body failed with this text
    std::optional<shell::Responder> read;  // the page's read, waiting for bytes
    std::chrono::steady_clock::time_point last_answer{};
    Timeout pace;  // runs while a read waits for the next frame
  };

  void fetch(const shell::Call& call, shell::Responder responder);
  void send(std::uint32_t rid, shell::Responder responder);
  void read_body(std::uint32_t rid, shell::Responder responder);
  void cancel(std::uint32_t rid, shell::Responder responder);
  /// Starts the next read of the exchange unless one runs, the body is over or enough is waiting.
  void read_ahead(std::uint32_t rid);
  /// Answers the page's waiting read when its frame has come: the bytes arrived, the end or the failure.
  void answer_read(std::uint32_t rid);

  const context::PermissionTable& m_permissions;
  std::unique_ptr<platform::HttpClient> m_client;
  std::map<std::uint32_t, Request> m_requests;
  std::uint32_t m_next_rid = 1;
};

/// The refusal of an address outside the HTTP scopes.
std::string url_refusal(const std::string& url);

/// The service as the program registers it (libsoup backend). In test builds
/// QUILLARY_TEST_CA_FILE names the only certificate authorities trusted.
std::unique_ptr<shell::Service> make_http_service(const context::PermissionTable& permissions);

}  // namespace quillary::services
