// The HTTP client on Linux: libsoup 3, all asynchronous on the main context.
// Redirects are not left to libsoup (SOUP_MESSAGE_NO_REDIRECT): each hop's target
// is checked again before it is requested, and an Authorization header does not
// follow the request to another origin.
#include <libsoup/soup.h>

#include <algorithm>
#include <memory>

#include "platform/http_client.h"
#include "platform/linux/gobject_ptr.h"

namespace quillary::platform {
namespace {

using gtk::adopt;
using gtk::GBytesPtr;
using gtk::GCharPtr;
using gtk::GErrorPtr;
using gtk::GObjectPtr;

using UriPtr = gtk::GUriPtr;

// Upper limit of one body read, 65536 bytes; a read may return fewer, so a short chunk does not
// mean the end.
constexpr gsize kChunkBytes = 64 * 1024;
// libsoup's own parse flags, so the address checked is the address it sends to.
constexpr GUriFlags kUriFlags = static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS);

// The text owned by GLib is copied into the string and freed when the pointer goes out of scope.
std::string uri_text(GUri* uri) {
  GCharPtr text(g_uri_to_string(uri));
  return text.get();
}

// Both parts may be null in a parsed URI. A URI that passes has a scheme and a non-empty host,
// which same_origin and effective_port rely on when they use those strings without a null check.
bool web_scheme(GUri* uri) {
  const char* scheme = g_uri_get_scheme(uri);
  const char* host = g_uri_get_host(uri);
  return scheme && host && *host && (g_str_equal(scheme, "https") || g_str_equal(scheme, "http"));
}

// GLib reports a missing port as -1, so the scheme's default stands in: https without a port gives
// 443, and so equals an explicit :443.
int effective_port(GUri* uri) {
  const int port = g_uri_get_port(uri);
  if (port > 0) return port;
  return g_str_equal(g_uri_get_scheme(uri), "https") ? 443 : 80;
}

// Scheme, host and effective port must all match. A redirect from https to http on one host is
// therefore another origin, and so is a move from port 443 to 8443.
bool same_origin(GUri* a, GUri* b) {
  return g_ascii_strcasecmp(g_uri_get_scheme(a), g_uri_get_scheme(b)) == 0 &&
         g_ascii_strcasecmp(g_uri_get_host(a), g_uri_get_host(b)) == 0 && effective_port(a) == effective_port(b);
}

// Other 3xx answers, such as 304, are not followed and reach the caller as ordinary responses.
bool is_redirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// Removes every header of this name, since the list may hold duplicates, and ignores letter case
// as HTTP does.
void drop_header(std::vector<HttpHeader>& headers, const char* name) {
  headers.erase(std::remove_if(headers.begin(), headers.end(),
                               [name](const HttpHeader& h) { return g_ascii_strcasecmp(h.first.c_str(), name) == 0; }),
                headers.end());
}

/// Runs `task` on the main context soon, unless the state has gone by then.
template <typename State>
void post_soon(const std::shared_ptr<State>& state, std::function<void(State&)> task) {
  // The reference is weak so that a queued job does not keep a discarded exchange alive. If the
  // state has gone, the task is dropped without running, and so is the callback it carries.
  struct Job {
    std::weak_ptr<State> state;
    std::function<void(State&)> task;
  };
  // The idle source owns the job and frees it with its destroy-notify.
  Job* job = std::make_unique<Job>(Job{state, std::move(task)}).release();
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        auto* job = static_cast<Job*>(data);
        // The locked pointer holds the state through the task, even when the callback destroys the
        // exchange that owned it.
        if (auto alive = job->state.lock()) gtk::shielded("an HTTP callback", [&] { job->task(*alive); });
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<Job*>(data); });
}

// State of one request across all its redirect hops. The exchange holds the lasting shared
// reference, while pending GIO calls hold weak ones, so a late completion finds nothing once the
// exchange is gone. The normal order is sending, then sent, then alternating reads until finished.
struct ExchangeState : std::enable_shared_from_this<ExchangeState> {
  GObjectPtr<SoupSession> session;
  UriPtr uri;  // the address of the current hop
  std::string method;
  std::vector<HttpHeader> headers;
  GBytesPtr body;
  UrlCheck check;
  int max_redirects = 10;
  int hops = 0;
  GObjectPtr<GCancellable> cancellable = adopt(g_cancellable_new());
  GObjectPtr<SoupMessage> message;
  GObjectPtr<GInputStream> stream;
  bool cancelled = false, sending = false, sent = false, reading = false, finished = false;
  std::function<void(Result<HttpResponseHead>)> on_head;
  std::function<void(Result<HttpChunk>)> on_chunk;

  using Weak = std::weak_ptr<ExchangeState>;

  // Ends the send with an error. The callback is moved out and the member cleared before the call,
  // so it runs at most once and may itself use the exchange.
  void fail_send(std::string text) {
    sending = false;
    stream = nullptr;
    auto done = std::move(on_head);
    on_head = nullptr;
    if (done) done(host_error(std::move(text)));
  }

  // Cancellation comes first because an operation can complete successfully just after cancel(),
  // leaving no error to describe. A null error is accepted for that reason.
  std::string error_text(const GError* error) const {
    if (cancelled || g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) return kRequestCancelled;
    return error ? error->message : "the request failed";
  }

  // Builds a fresh message for each hop from the current method, headers and body, which sent_hop
  // may have changed since the last one. The body is kept as shared GBytes, so a 307 or 308 can
  // send it again.
  void start_hop() {
    message = adopt(soup_message_new_from_uri(method.c_str(), uri.get()));
    if (!message) return fail_send("cannot send a request to " + uri_text(uri.get()));
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* request_headers = soup_message_get_request_headers(message.get());
    for (const auto& [name, value] : headers)
      soup_message_headers_append(request_headers, name.c_str(), value.c_str());
    if (body) soup_message_set_request_body_from_bytes(message.get(), nullptr, body.get());
    // The callback takes the boxed weak reference back; GLib calls it exactly once.
    soup_session_send_async(session.get(), message.get(), G_PRIORITY_DEFAULT, cancellable.get(), &on_sent,
                            std::make_unique<Weak>(weak_from_this()).release());
  }

  static void on_sent(GObject* source, GAsyncResult* result, gpointer data) {
    // Takes ownership back before anything else, so the boxed reference is freed even when the
    // state has gone. The finish call below also runs in that case, to collect the result.
    std::unique_ptr<Weak> weak(static_cast<Weak*>(data));
    GErrorPtr error;
    auto stream = adopt(soup_session_send_finish(SOUP_SESSION(source), result, gtk::out(error)));
    if (auto state = weak->lock())
      gtk::shielded("an HTTP response", [&] { state->sent_hop(std::move(stream), error.get()); });
  }

  void sent_hop(GObjectPtr<GInputStream> hop_stream, const GError* error) {
    // A stream that arrives after cancel() is dropped here, and the caller gets the cancellation
    // text instead of a head.
    if (!hop_stream || cancelled) return fail_send(error_text(error));
    const guint status = soup_message_get_status(message.get());
    const char* location =
        soup_message_headers_get_one(soup_message_get_response_headers(message.get()), "Location");
    // A redirect status without a Location has nowhere to go, so it is delivered as the final
    // response with its body.
    if (!is_redirect(status) || !location) {
      stream = std::move(hop_stream);
      return deliver_head();
    }
    // Follow the redirect ourselves; the 3xx body is not wanted.
    g_input_stream_close_async(hop_stream.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
    // Location may be relative: against the path /x/y, the value z resolves to /x/z. The current
    // hop's address is the base, not the first one.
    UriPtr target(g_uri_parse_relative(uri.get(), location, kUriFlags, nullptr));
    if (!target || !web_scheme(target.get())) return fail_send(std::string("invalid redirect location: ") + location);
    // The count rises before the comparison, so a limit of 10 follows ten redirects and fails on
    // the eleventh.
    if (++hops > max_redirects) return fail_send("too many redirects");
    // The caller's check sees the resolved target before any request goes to it; otherwise an
    // allowed address could redirect to a refused one.
    if (auto allowed = check(uri_text(target.get())); !allowed.ok()) return fail_send(allowed.error().message);
    // The header leaves the stored list for good, so a later hop back to the first origin does not
    // get it again. The comparison needs the old uri, which is replaced only further down.
    if (!same_origin(uri.get(), target.get())) drop_header(headers, "Authorization");
    // A 303 turns everything but HEAD into GET, and 301 or 302 does so only for POST. A PUT
    // answered with 302 stays a PUT with its body, and 307 and 308 change nothing.
    const bool to_get = (status == 303 && method != "HEAD") || ((status == 301 || status == 302) && method == "POST");
    if (to_get) {
      method = "GET";
      body.reset();
      // These headers describe the body that was just dropped and would be wrong on a GET without
      // one.
      drop_header(headers, "Content-Type");
      drop_header(headers, "Content-Length");
    }
    uri = std::move(target);
    start_hop();
  }

  void deliver_head() {
    HttpResponseHead head;
    head.status = static_cast<int>(soup_message_get_status(message.get()));
    if (const char* reason = soup_message_get_reason_phrase(message.get())) head.status_text = reason;
    // This is the address of the last hop, which differs from the requested one after a redirect.
    head.url = uri_text(soup_message_get_uri(message.get()));
    soup_message_headers_foreach(
        soup_message_get_response_headers(message.get()),
        [](const char* name, const char* value, gpointer data) {
          static_cast<std::vector<HttpHeader>*>(data)->emplace_back(name, value);
        },
        &head.headers);
    // The flags are settled before the callback runs, so it can call read() straight away.
    sending = false;
    sent = true;
    auto done = std::move(on_head);
    on_head = nullptr;
    if (done) done(std::move(head));
  }

  // Marks the body finished and cancels the shared cancellable before reporting, so no further GIO
  // read starts on this stream.
  void fail_read(std::string text) {
    reading = false;
    // A failed read ends the body: nothing more will be read from it.
    finished = true;
    g_cancellable_cancel(cancellable.get());
    auto done = std::move(on_chunk);
    on_chunk = nullptr;
    if (done) done(host_error(std::move(text)));
  }

  static void on_read(GObject* source, GAsyncResult* result, gpointer data) {
    std::unique_ptr<Weak> weak(static_cast<Weak*>(data));
    GErrorPtr error;
    GBytesPtr bytes(g_input_stream_read_bytes_finish(G_INPUT_STREAM(source), result, gtk::out(error)));
    if (auto state = weak->lock())
      gtk::shielded("an HTTP body read", [&] { state->read_done(std::move(bytes), error.get()); });
  }

  void read_done(GBytesPtr bytes, const GError* error) {
    if (!bytes || cancelled) return fail_read(error_text(error));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes.get(), &size));
    HttpChunk chunk;
    // GIO signals the end of the stream with a successful read of zero bytes, which becomes an
    // empty chunk with end set.
    if (size == 0) {
      chunk.end = true;
      finished = true;
      g_input_stream_close_async(stream.get(), G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
    } else {
      chunk.bytes.assign(data, size);
    }
    // Cleared before the callback, which may ask for the next chunk from inside it.
    reading = false;
    auto done = std::move(on_chunk);
    on_chunk = nullptr;
    if (done) done(std::move(chunk));
  }
};

// The caller's handle on the state. Destroying it cancels the work and silences pending callbacks,
// whereas cancel() keeps the state, so a pending callback still reports the cancellation.
class SoupHttpExchange final : public HttpExchange {
 public:
  explicit SoupHttpExchange(std::shared_ptr<ExchangeState> state) : m_state(std::move(state)) {}
  ~SoupHttpExchange() override {
    // Needed even though the state is usually about to go: when a callback destroys the exchange,
    // the locked reference keeps the state alive until that callback returns.
    m_state->cancelled = true;
    g_cancellable_cancel(m_state->cancellable.get());
  }

  // Answers through the main context even for a refusal, so done never runs before send() returns.
  void send(std::function<void(Result<HttpResponseHead>)> done) override {
    auto& state = *m_state;
    const char* refusal = nullptr;
    if (state.cancelled) refusal = kRequestCancelled;
    else if (state.sending || state.sent) refusal = "the request was already sent";
    if (refusal) {
      std::string text = refusal;
      post_soon<ExchangeState>(m_state, [done = std::move(done), text](ExchangeState&) { done(host_error(text)); });
      return;
    }
    state.sending = true;
    state.on_head = std::move(done);
    // The address sent is checked as libsoup parsed it, not only as the page wrote it.
    post_soon<ExchangeState>(m_state, [](ExchangeState& s) {
      // cancel() may have been called between send() and this idle callback.
      if (s.cancelled) return s.fail_send(kRequestCancelled);
      if (auto allowed = s.check(uri_text(s.uri.get())); !allowed.ok()) return s.fail_send(allowed.error().message);
      s.start_hop();
    });
  }

  // One read at a time, because on_chunk holds a single callback. Refusals and reads past the end
  // are also answered later, never from inside this call.
  void read(std::function<void(Result<HttpChunk>)> done) override {
    auto& state = *m_state;
    auto answer_soon = [this, &done](Result<HttpChunk> result) {
      post_soon<ExchangeState>(m_state, [done = std::move(done), result = std::move(result)](ExchangeState&) {
        done(result);
      });
    };
    if (state.cancelled) return answer_soon(host_error(kRequestCancelled));
    if (!state.sent || !state.stream) return answer_soon(host_error("the response has not arrived"));
    if (state.reading) return answer_soon(host_error("a read of this body is already running"));
    if (state.finished) return answer_soon(HttpChunk{"", true});
    state.reading = true;
    state.on_chunk = std::move(done);
    g_input_stream_read_bytes_async(state.stream.get(), kChunkBytes, G_PRIORITY_DEFAULT, state.cancellable.get(),
                                    &ExchangeState::on_read,
                                    std::make_unique<ExchangeState::Weak>(m_state).release());
  }

  void cancel() override {
    m_state->cancelled = true;
    g_cancellable_cancel(m_state->cancellable.get());
  }

 private:
  std::shared_ptr<ExchangeState> m_state;
};

class SoupHttpClient final : public HttpClient {
 public:
  SoupHttpClient(GObjectPtr<SoupSession> session, int max_redirects)
      : m_session(std::move(session)), m_max_redirects(max_redirects) {}

  // Only parses and stores; nothing is sent until send(). The check is kept for use on every hop.
  Result<std::unique_ptr<HttpExchange>> open(HttpRequest request, UrlCheck check) override {
    UriPtr uri(g_uri_parse(request.url.c_str(), kUriFlags, nullptr));
    if (!uri || !web_scheme(uri.get())) return host_error("invalid URL: " + request.url);
    auto state = std::make_shared<ExchangeState>();
    state->session = m_session;
    state->uri = std::move(uri);
    state->method = request.method;
    state->headers = std::move(request.headers);
    // An empty body is treated as no body. The bytes are copied, so they outlive the request
    // object.
    if (request.body && !request.body->empty())
      state->body.reset(g_bytes_new(request.body->data(), request.body->size()));
    state->check = std::move(check);
    state->max_redirects = m_max_redirects;
    return std::unique_ptr<HttpExchange>(std::make_unique<SoupHttpExchange>(std::move(state)));
  }

 private:
  GObjectPtr<SoupSession> m_session;
  int m_max_redirects;
};

}  // namespace

// With a ca_file, servers are verified against the authorities in that file instead of the
// system's. An unreadable file is an error, not a silent return to the defaults.
Result<std::unique_ptr<HttpClient>> create_http_client(const HttpClientOptions& options) {
  auto session = adopt(soup_session_new());
  if (!options.ca_file.empty()) {
    GErrorPtr error;
    auto database = adopt(g_tls_file_database_new(options.ca_file.c_str(), gtk::out(error)));
    if (!database)
      return host_error("cannot read the certificate authorities in " + options.ca_file + ": " +
                        (error ? error->message : "unknown error"));
    soup_session_set_tls_database(session.get(), G_TLS_DATABASE(database.get()));
  }
  return std::unique_ptr<HttpClient>(std::make_unique<SoupHttpClient>(std::move(session), options.max_redirects));
}

}  // namespace quillary::platform
