/*
 * Carries a page's HTTP requests through prepare, send and body reading, with one entry in
 * m_requests per request id. fetch checks the address and creates the entry, send marks it busy
 * until the head arrives, and read_body parks the page's responder in it. From then on read_ahead
 * fills the entry's buffer and answer_read empties it, each called again by exchange callbacks or
 * the frame timer. Callbacks carry the id and look the entry up anew, because a cancel, a failure
 * or a page load may have erased it meanwhile.
 */
#include "services/http_service.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "platform/text.h"
#include "services/http_headers.h"
#include "services/service_args.h"
#include "url_scope.h"

namespace quillary::services {
namespace {

using shell::Json;

// RFC 9110 token characters: methods and header names.
bool is_token(const std::string& text) {
  // The loop would accept an empty text, which is neither a method nor a header name.
  if (text.empty()) return false;
  for (unsigned char c : text)
    if (!(g_ascii_isalnum(c) || std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) !=
                                    std::string_view::npos))
      return false;
  return true;
}

// The explicit length 3 keeps the NUL in the search set; built from the bare literal, the string
// would stop before it. A CR or LF let through could end the header line early.
bool is_header_value(const std::string& text) { return text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

// A read is answered at most once per frame, at once when this much has gathered, with at most
// kMaxAnswerBytes; the service stops reading ahead while kReadAheadBytes wait for the page.
constexpr auto kFrame = std::chrono::milliseconds(16);
constexpr std::size_t kAnswerAtOnceBytes = 64 * 1024;
constexpr std::size_t kMaxAnswerBytes = 256 * 1024;
constexpr std::size_t kReadAheadBytes = 1024 * 1024;

// Heap data of one timeout source. It holds the id, not a pointer to the entry, so a lookup
// decides whether the request still exists.
struct TimeoutTarget {
  HttpService* service;
  std::uint32_t rid;
};

bool has_no_body(int status) {
  return status == 101 || status == 103 || status == 204 || status == 205 || status == 304;
}

// Refuses in two ways: args.refuse for an argument of the wrong shape, and a returned error for a
// well-formed value that may not be sent. The lines after a refuse rely on it not returning, as
// with body below.
platform::Result<platform::HttpRequest> parse_request(const Args& args) {
  platform::HttpRequest request;
  request.url = args.text("url");
  if (auto method = args.optional_text("method")) {
    if (!is_token(*method)) args.refuse("method", "an HTTP method");
    if (is_forbidden_method(*method)) return platform::host_error("the method " + *method + " may not be sent by the page");
    request.method = std::move(*method);
  }
  if (const shell::Json* headers = args.optional_list("headers")) {
    for (const auto& pair : *headers) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string())
        args.refuse("headers", "[name, value] pairs");
      auto name = pair[0].get<std::string>();
      auto value = pair[1].get<std::string>();
      if (!is_token(name)) return platform::host_error("invalid header name: " + name);
      if (!is_header_value(value)) return platform::host_error("invalid value of header " + name);
      request.headers.emplace_back(std::move(name), std::move(value));
    }
    // Runs once the list is complete, since a repeated single-valued header shows only across
    // entries.
    if (auto refusal = forbidden_header(request.headers)) return platform::host_error(*refusal);
  }
  if (auto data = args.optional_text("data")) {
    auto body = platform::base64_decode(*data);
    if (!body) args.refuse("data", "base64 text");
    // Empty data is treated like absent data: request.body keeps its initial state.
    if (!body->empty()) request.body = std::move(*body);
  }
  return request;
}

}  // namespace

std::string url_refusal(const std::string& url) { return "url not allowed on the configured scope: " + url; }

HttpService::HttpService(const context::PermissionTable& permissions, std::unique_ptr<platform::HttpClient> client)
    : m_permissions(permissions), m_client(std::move(client)) {}

void HttpService::invoke(const std::string& operation, const shell::Call& call, shell::Responder responder) {
  if (operation == "fetch") return fetch(call, std::move(responder));
  const bool known = operation == "fetch_send" || operation == "fetch_read_body" || operation == "fetch_cancel" ||
                     operation == "fetch_cancel_body";
  // Unknown operations are turned away before the id is read, so they get this answer and not a
  // complaint about a missing rid.
  if (!known) return responder.reject("Command " + call.command + " not found");
  const auto rid = read_args(call.args, operation, responder, [](const Args& args) { return args.id("rid"); });
  if (!rid) return;
  if (operation == "fetch_send") return send(*rid, std::move(responder));
  if (operation == "fetch_read_body") return read_body(*rid, std::move(responder));
  cancel(*rid, std::move(responder));
}

void HttpService::fetch(const shell::Call& call, shell::Responder responder) {
  // Two layers of failure: an empty optional means the arguments could not be read, and a filled
  // one may still hold the error parse_request returned.
  auto parsed = read_args(call.args, "fetch", responder, [](const Args& args) { return parse_request(args); });
  if (!parsed) return;
  auto& request = *parsed;
  if (!request.ok()) return responder.reject(request.error().message);
  auto scope = m_permissions.resolve_scope(name(), call.scopes);
  if (!context::url_allowed(scope, request->url)) return responder.reject(url_refusal(request->url));
  // Every redirect target is held to the same scope.
  auto check = [scope = std::move(scope)](const std::string& url) -> platform::Status {
    if (context::url_allowed(scope, url)) return platform::ok_status();
    return platform::host_error(url_refusal(url));
  };
  auto exchange = m_client->open(std::move(request.value()), std::move(check));
  if (!exchange.ok()) return responder.reject(exchange.error().message);
  // The id is taken after open has succeeded, so a refused or failed fetch leaves no entry behind.
  const std::uint32_t rid = m_next_rid++;
  m_requests[rid].exchange = std::move(exchange.value());
  responder.resolve(rid);
}

void HttpService::send(std::uint32_t rid, shell::Responder responder) {
  auto it = m_requests.find(rid);
  if (it == m_requests.end()) return responder.reject("no request with id " + std::to_string(rid));
  if (it->second.busy) return responder.reject("request " + std::to_string(rid) + " is busy");
  // Set before the exchange starts, so a second send or a body read is refused until the callback
  // clears it.
  it->second.busy = true;
  auto shared = std::make_shared<shell::Responder>(std::move(responder));
  it->second.exchange->send([this, rid, shared](platform::Result<platform::HttpResponseHead> head) {
    auto entry = m_requests.find(rid);
    if (!head.ok()) {
      // A failed send ends the request: a later read of this id is told that there is no such
      // request.
      if (entry != m_requests.end()) m_requests.erase(entry);
      return shared->reject(head.error().message);
    }
    if (entry != m_requests.end()) {
      entry->second.busy = false;
      entry->second.no_body = has_no_body(head->status);
    }
    // Pairs in an array keep the order of the headers and repeated names, which an object keyed by
    // name would lose.
    Json headers = Json::array();
    for (const auto& [name, value] : head->headers) headers.push_back({name, value});
    shared->resolve({{"status", head->status},
                     {"statusText", head->status_text},
                     {"url", head->url},
                     {"headers", std::move(headers)},
                     {"rid", rid}});
  });
}

void HttpService::read_body(std::uint32_t rid, shell::Responder responder) {
  auto it = m_requests.find(rid);
  if (it == m_requests.end()) return responder.reject("no request with id " + std::to_string(rid));
  // At most one read waits per request, because the entry has room for a single responder.
  if (it->second.busy || it->second.read) return responder.reject("request " + std::to_string(rid) + " is busy");
  // Answers the end without touching the exchange: the lone flag byte 1 encodes as "AQ==".
  if (it->second.no_body) {
    m_requests.erase(it);
    return responder.resolve(platform::base64_encode(std::string(1, '\1')));
  }
  // The responder is parked first so that answer_read can find it; bytes that arrived since the
  // last answer may satisfy it right away.
  it->second.read.emplace(std::move(responder));
  read_ahead(rid);
  answer_read(rid);
}

void HttpService::read_ahead(std::uint32_t rid) {
  auto it = m_requests.find(rid);
  if (it == m_requests.end()) return;
  Request& request = it->second;
  // The limit is tested before a read starts, not after, so the buffer can pass 1 MiB by the chunk
  // then delivered. An ended or failed body starts no further read.
  if (request.reading || request.ended || request.failure || request.arrived.size() >= kReadAheadBytes) return;
  request.reading = true;
  request.exchange->read([this, rid](platform::Result<platform::HttpChunk> chunk) {
    auto entry = m_requests.find(rid);
    if (entry == m_requests.end()) return;
    Request& request = entry->second;
    // Cleared before read_ahead is called below, which would otherwise take this finished read for
    // a running one and stop the chain.
    request.reading = false;
    if (!chunk.ok()) request.failure = chunk.error().message;
    else if (chunk->end) request.ended = true;
    else request.arrived += chunk->bytes;
    read_ahead(rid);
    answer_read(rid);
  });
}

void HttpService::answer_read(std::uint32_t rid) {
  auto it = m_requests.find(rid);
  if (it == m_requests.end() || !it->second.read) return;
  Request& request = it->second;
  if (request.arrived.empty()) {
    // Every byte went to the page before the end or the failure is told.
    if (!request.ended && !request.failure) return;
    // The responder and the failure text are taken out first because the erase destroys the entry
    // that holds them.
    auto read = std::move(*request.read);
    const auto failure = request.failure;
    m_requests.erase(it);
    if (failure) return read.reject(*failure);
    return read.resolve(platform::base64_encode(std::string(1, '\1')));
  }
  const auto now = std::chrono::steady_clock::now();
  const auto due = request.last_answer + kFrame;
  // Small amounts wait for the frame: 10 KiB found 6 ms after the last answer wait another 10 ms,
  // while 64 KiB go out at once. Rounding the delay up keeps the timer from being set shorter than
  // the time left.
  if (now < due && request.arrived.size() < kAnswerAtOnceBytes) {
    if (!request.pace.active())
      request.pace.start(this, rid, std::chrono::ceil<std::chrono::milliseconds>(due - now));
    return;
  }
  // A timer set for this read may still be pending when enough bytes gather before its frame.
  request.pace.stop();
  // With 300 KiB waiting, 256 KiB go out now and 44 KiB stay in front of later arrivals for the
  // next read.
  const std::size_t size = std::min(request.arrived.size(), kMaxAnswerBytes);
  std::string bytes = request.arrived.substr(0, size);
  request.arrived.erase(0, size);
  request.last_answer = now;
  auto read = std::move(*request.read);
  request.read.reset();
  read_ahead(rid);  // room again below the read-ahead limit
  // Data chunks carry flag 0; the end comes as a chunk of its own, so no bytes are lost with it.
  read.resolve(platform::base64_encode(bytes + '\0'));
}

HttpService::Timeout::~Timeout() { stop(); }

void HttpService::Timeout::stop() {
  if (m_id != 0) g_source_remove(m_id);
  m_id = 0;
}

// Must not be called while a timeout is active, since the new id would overwrite the one stop
// needs; answer_read checks active first. GLib frees the target through the destroy function,
// whether the source fires or is removed.
void HttpService::Timeout::start(HttpService* service, std::uint32_t rid, std::chrono::milliseconds delay) {
  auto fire = [](gpointer data) -> gboolean {
    const auto* target = static_cast<const TimeoutTarget*>(data);
    auto entry = target->service->m_requests.find(target->rid);
    if (entry != target->service->m_requests.end()) {
      // Clears the id before answer_read, which may erase the entry; its destructor would
      // otherwise remove the source that is running right now.
      entry->second.pace.fired();
      target->service->answer_read(target->rid);
    }
    return G_SOURCE_REMOVE;
  };
  m_id = g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::max<std::int64_t>(1, delay.count())), fire,
                            new TimeoutTarget{service, rid},
                            [](gpointer data) { delete static_cast<TimeoutTarget*>(data); });
}

// Resolves with null for an unknown or finished id too, so cancelling twice is no error.
void HttpService::cancel(std::uint32_t rid, shell::Responder responder) {
  auto it = m_requests.find(rid);
  if (it != m_requests.end()) {
    it->second.exchange->cancel();
    if (it->second.read) {
      // A waiting read answers "Request cancelled"; the request is let go with it.
      auto read = std::move(*it->second.read);
      m_requests.erase(it);
      read.reject(platform::kRequestCancelled);
    } else if (!it->second.busy) {
      m_requests.erase(it);
    }
    // A waiting send still answers ("Request cancelled") and then lets go of the request.
  }
  responder.resolve(nullptr);
}

void HttpService::page_loaded() {
  // Destroying an exchange cancels it and drops its waiting callback, whose
  // responder then rejects the call; the page that made it is gone anyway.
  auto requests = std::move(m_requests);
  // A moved-from map has no guaranteed content, so it is cleared explicitly, before the exchanges
  // are destroyed. m_next_rid runs on, which keeps ids of the old page from naming requests of the
  // new one.
  m_requests.clear();
  requests.clear();
}

std::unique_ptr<shell::Service> make_http_service(const context::PermissionTable& permissions) {
  platform::HttpClientOptions options;
#ifdef QUILLARY_TEST_HOOKS
  if (const char* ca = std::getenv("QUILLARY_TEST_CA_FILE"); ca && *ca) options.ca_file = ca;
#endif
  auto client = platform::create_http_client(options);
  // Without a client there is no service to return, so the failure leaves as an exception for the
  // caller.
  if (!client.ok()) throw std::runtime_error(client.error().message);
  return std::make_unique<HttpService>(permissions, std::move(client.value()));
}

}  // namespace quillary::services
