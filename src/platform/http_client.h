// The HTTP client behind the page's requests: one exchange per request, sent
// asynchronously on the main context, redirects followed by the client itself
// with every hop checked again, and the body read chunk by chunk.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/result.h"

namespace quillary::platform {

using HttpHeader = std::pair<std::string, std::string>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  std::vector<HttpHeader> headers;
  std::optional<std::string> body;  // bytes; none for an empty body
};

struct HttpResponseHead {
  int status = 0;
  std::string status_text;
  std::string url;  // the final address, after redirects
  std::vector<HttpHeader> headers;
};

struct HttpChunk {
  std::string bytes;  // empty only at the end
  bool end = false;
};

/// Decides whether an address may be reached: ok, or the refusal text. Called for
/// the first address and again for every redirect target.
using UrlCheck = std::function<Status(const std::string& url)>;

/// The failure text of a cancelled request or body.
inline constexpr const char* kRequestCancelled = "Request cancelled";

/// One request. Main thread only; callbacks run on the main thread, never from
/// inside the call that started them, and never after the exchange is destroyed
/// (destroying it cancels what is still running).
class HttpExchange {
 public:
  virtual ~HttpExchange() = default;
  /// Send the request and wait for the response head (once).
  virtual void send(std::function<void(Result<HttpResponseHead>)> done) = 0;
  /// Read the next chunk of the body; after the last data chunk, one with `end`
  /// set and no bytes. One read at a time.
  virtual void read(std::function<void(Result<HttpChunk>)> done) = 0;
  /// Cancel the request or the body; a pending or later send/read fails with
  /// kRequestCancelled.
  virtual void cancel() = 0;
};

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  /// Prepare one request; fails at once on an address the backend cannot send to.
  virtual Result<std::unique_ptr<HttpExchange>> open(HttpRequest request, UrlCheck check) = 0;
};

struct HttpClientOptions {
  /// When set, the only certificate authorities trusted (PEM file); tests only.
  std::string ca_file;
  int max_redirects = 10;
};

Result<std::unique_ptr<HttpClient>> create_http_client(const HttpClientOptions& options);

}  // namespace quillary::platform
