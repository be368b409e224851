/*
 * Carries calls from the page to the host and sends answers and events back. A call passes from
 * the page script to the isolated world script by window.postMessage, then through the message
 * handler to on_message(), which validates it and hands it to dispatch(). That picks the host's
 * command handler or, after the permission check, a service. The answer returns through a
 * responder that posts to the main loop, while events skip this path and run as script in the
 * page. Both scripts and on_message() must agree on the message fields and the origin.
 */
#include "shell/bridge.h"

#include <chrono>
#include <iostream>

namespace quillary::shell {

Bridge::Bridge(const context::PermissionTable& permissions, platform::EventLoop& loop, std::string window_label,
               std::string origin)
    : m_permissions(permissions), m_loop(loop), m_window_label(std::move(window_label)), m_origin(std::move(origin)) {}

// Services are keyed by the name they report, the part of a command before the colon; a second one
// with the same name replaces the first.
void Bridge::add_service(std::unique_ptr<Service> service) {
  auto name = service->name();
  m_services[name] = std::move(service);
}

void Bridge::set_command_handler(std::unique_ptr<CommandHandler> handler) { m_commands = std::move(handler); }

namespace {

/// The UTF-16 length of a JavaScript string that arrived as this UTF-8 text.
std::size_t utf16_length(const std::string& text) {
  std::size_t units = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes (10xxxxxx) count nothing, and a lead byte counts one unit, or two from
    // 0xF0 up, where JavaScript uses a surrogate pair. So "é" (C3 A9) gives 1 and an emoji (F0 9F
    // 98 80) gives 2, matching String.length in the page.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}

}  // namespace

void Bridge::on_message(platform::PageMessage message, std::unique_ptr<platform::MessageReply> reply) {
  const auto entered = std::chrono::system_clock::now();
  // Measured now because the payload is moved into the arguments further down.
  const std::size_t arrived = message.body.size() + (message.payload ? message.payload->size() : 0);
  // The reply object belongs to the main thread: it is used and destroyed only in
  // the task posted there. The settle closure may be released on a worker thread
  // after that task has run, so it holds the reply only through a slot that the
  // task empties; a shared owner there would let the last reference (and with it
  // WebKit's reply and JavaScript context) go on the worker.
  struct ReplySlot {
    std::unique_ptr<platform::MessageReply> reply;
    CallTracePtr trace;
  };
  auto slot = std::make_shared<ReplySlot>(ReplySlot{std::move(reply), nullptr});
  auto& loop = m_loop;
  // A service may settle on any thread, so the closure only moves the result into a task for the
  // main loop and leaves the slot's contents alone.
  Responder responder([slot, &loop](platform::Result<Json> result) {
    loop.post([slot, result = std::move(result)]() {
      std::unique_ptr<platform::MessageReply> answer = std::move(slot->reply);
      // The first task to run takes the reply out of the slot; a later one finds it empty and
      // stops, so the page gets at most one answer.
      if (!answer) return;
      // Invalid UTF-8 in a result is replaced while dumping; with the library's default handling
      // the dump would throw here, inside the loop task.
      if (result.ok())
        answer->resolve(result.value().dump(-1, ' ', false, Json::error_handler_t::replace));
      else
        answer->reject(result.error().message);
      if (auto trace = std::move(slot->trace)) {
        trace->stage("answerMs");
        trace->print();
      }
    });
  });

  // With exceptions turned off, bad JSON yields a discarded value, which the next test rejects
  // together with a missing or non-string "cmd".
  Json parsed = Json::parse(message.body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string())
    return responder.reject("malformed call");
  Call call;
  call.command = parsed["cmd"].get<std::string>();
  if (parsed.contains("args") && parsed["args"].is_object()) call.args = std::move(parsed["args"]);
  // A long text argument comes beside the JSON as it stands (Bridge::world_script),
  // under the name "raw" gives; its length shows that it arrived whole.
  const auto raw = parsed.find("raw");
  // "raw" and the payload must come together; either one alone is malformed. A name already
  // present in the arguments is refused too, so the payload cannot silently replace a value from
  // the JSON. With "raw":"text" and "rawLength":70000, the payload has to measure exactly 70000
  // UTF-16 units before it becomes args["text"].
  if (raw != parsed.end() || message.payload) {
    const auto length = parsed.find("rawLength");
    if (raw == parsed.end() || !raw->is_string() || !message.payload || length == parsed.end() ||
        !length->is_number_unsigned() || call.args.contains(raw->get<std::string>()) ||
        utf16_length(*message.payload) != length->get<std::size_t>())
      return responder.reject("malformed call");
    call.args[raw->get<std::string>()] = std::move(*message.payload);
  }
  if (tracing_calls()) {
    call.trace = std::make_shared<CallTrace>(call.command, message.received);
    call.trace->set("bytes", static_cast<double>(arrived));
    const auto page = parsed.find("trace");
    // The page's stamps are milliseconds since the epoch, like epoch_ms(), so the two sides can be
    // subtracted. Posted 1000, received 1002 and encoded 1005 give 2 ms to reach the isolated
    // world and 3 ms to encode; the transfer runs from 1005 to the host's receipt.
    if (page != parsed.end() && page->is_object() && page->value("posted", 0.0) > 0) {
      const double posted = page->value("posted", 0.0), received = page->value("received", 0.0),
                   encoded = page->value("encoded", 0.0);
      call.trace->set("pageToWorldMs", received - posted);
      call.trace->set("encodeMs", encoded - received);
      call.trace->set("transferMs", epoch_ms(message.received) - encoded);
    }
    call.trace->stage("hostDecodeMs", entered);
    call.trace->stage("parseMs");
    // Stored before dispatch, so the answer task finds the trace even when the service settles at
    // once.
    slot->trace = call.trace;
  }
  // The handler lives in the bridge's own script world, which only the top frame's
  // bridge script uses; the window must also still show our own page.
  const bool own_page = message.page_uri.rfind(m_origin + "/", 0) == 0;
  // The prefix test includes the slash after the origin, so an address that merely begins with the
  // same characters, such as a longer host name, does not count as our page.
  call.caller = Caller{m_window_label, own_page};
  if (!call.caller.local_page) return responder.reject("Command " + call.command + " not allowed by ACL");
  dispatch(std::move(call), std::move(responder));
}

// A name without a colon goes to the host's command handler, whose false return means the command
// is unknown and leaves the responder to be rejected here. Otherwise the first colon splits the
// name: "opener:open_url" becomes service "opener" and operation "open_url". The permission check
// precedes the service lookup, so a command that is not allowed gets the refusal text whether or
// not its service exists.
void Bridge::dispatch(Call call, Responder responder) {
  const auto colon = call.command.find(':');
  if (colon == std::string::npos) {
    // The host's own commands lie outside the permission table.
    if (m_commands && m_commands->invoke(call, responder)) return;
    return responder.reject("Command " + call.command + " not found");
  }
  auto check = m_permissions.check(call.command, call.caller.window_label, call.caller.local_page);
  if (!check.allowed) return responder.reject(check.refusal);
  // The scopes that came with the permission travel in the call, where the service can apply them
  // to its arguments.
  call.scopes = std::move(check.scopes);
  const std::string service = call.command.substr(0, colon);
  const std::string operation = call.command.substr(colon + 1);
  auto it = m_services.find(service);
  if (it == m_services.end()) return responder.reject("Command " + call.command + " not found");
  try {
    // The responder is moved into the service, so the handler below can no longer use it and only
    // logs.
    it->second->invoke(operation, call, std::move(responder));
  } catch (const std::exception& e) {
    // The responder went with the call and rejects as it unwinds; say why here.
    std::cerr << "host service " << call.command << " failed: " << e.what() << "\n";
  }
}

void Bridge::page_loaded() {
  for (auto& [name, service] : m_services) service->page_loaded();
}

void Bridge::emit(const std::string& event, const Json& payload) {
  // There is no shell before attach() or after the window is destroyed; an event sent then is
  // dropped, not queued.
  if (!m_shell) return;
  const Json message = {{"event", event}, {"payload", payload}};
  // The JSON text is placed in the script as an object literal. The `&&` guard makes this a no-op
  // in a document where the page script has not defined its object.
  m_shell->run_script("window.__QUILLARY_IPC__&&window.__QUILLARY_IPC__.dispatch(" +
                      message.dump(-1, ' ', false, Json::error_handler_t::replace) + ");");
}

// The two halves of the bridge meet through window.postMessage, which carries
// the sending window: the isolated half forwards only trusted messages that our
// top window posted to itself, never one of a child frame (data:, blob:) or a
// synthetic event. Replies go back the same way, tagged with the call's number.
std::string Bridge::page_script() const {
  // Each call gets a number and is entered in `pending` before it is posted, so its reply can be
  // matched; if posting throws, for instance on an argument that cannot be cloned, the entry is
  // removed and the promise rejected. dispatch() walks a copy of the listener set, so a callback
  // may unsubscribe during delivery, and one that throws does not stop the others. The check for
  // an existing object keeps a second run from replacing the listeners.
  return R"JS((function () {
  var ORIGIN = ")JS" + m_origin + R"JS(";
  if (window.top !== window || window.__QUILLARY_IPC__ || location.origin !== ORIGIN) return;
  var TRACE = )JS" + std::string(tracing_calls() ? "true" : "false") + R"JS(;
  var post = window.postMessage.bind(window);
  var pending = new Map();
  var next = 1;
  var listeners = new Map();
  window.addEventListener("message", function (event) {
    if (!event.isTrusted || event.source !== window || event.origin !== ORIGIN) return;
    var data = event.data;
    if (!data || typeof data !== "object" || data.quillaryBridge !== "reply") return;
    var call = pending.get(data.id);
    if (!call) return;
    pending.delete(data.id);
    if (data.ok) call.resolve(data.value === undefined ? null : data.value);
    else call.reject(String(data.error));
  });
  function invoke(cmd, args) {
    return new Promise(function (resolve, reject) {
      var id = next++;
      pending.set(id, { resolve: resolve, reject: reject });
      try {
        var call = { quillaryBridge: "call", id: id, cmd: String(cmd), args: args || {} };
        if (TRACE) call.posted = performance.timeOrigin + performance.now();
        post(call, ORIGIN);
      } catch (error) {
        pending.delete(id);
        reject(error && error.message !== undefined ? String(error.message) : String(error));
      }
    });
  }
  function listen(event, callback) {
    var set = listeners.get(event);
    if (!set) { set = new Set(); listeners.set(event, set); }
    set.add(callback);
    return function () { set.delete(callback); };
  }
  function dispatch(message) {
    var set = listeners.get(message.event);
    if (!set) return;
    Array.from(set).forEach(function (callback) {
      try { callback({ event: message.event, payload: message.payload }); }
      catch (e) { console.error(e); }
    });
  }
  Object.defineProperty(window, "__QUILLARY_IPC__", {
    value: Object.freeze({ invoke: invoke, listen: listen, dispatch: dispatch }),
    writable: false, configurable: false
  });
})();)JS";
}

std::string Bridge::world_script() const {
  // The handler name spliced in must be the one the window registers, or the script stops early
  // and calls stay unanswered. Only the first argument of at least 65536 UTF-16 units that
  // qualifies travels raw; further long ones stay in the JSON. The body is then an array of head
  // and text instead of a single string. For tracing, the head's closing brace is cut off and the
  // "trace" member appended, so encoding time can be stamped after stringify has run.
  return R"JS((function () {
  var ORIGIN = ")JS" + m_origin + R"JS(";
  if (window.top !== window || location.origin !== ORIGIN) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.)JS" +
         std::string(kMessageHandler) + R"JS(;
  if (!handler) return;
  var stringify = JSON.stringify, parse = JSON.parse;
  var TRACE = )JS" + std::string(tracing_calls() ? "true" : "false") + R"JS(;
  // A long text argument goes beside the call's JSON as it stands: neither escaped
  // here nor parsed by the host, which checks its UTF-16 length. Only well-formed
  // text without U+0000 goes that way; the rest stays inside the JSON.
  var RAW_MIN = 65536;
  var wellFormed = String.prototype.isWellFormed;
  function now() { return performance.timeOrigin + performance.now(); }
  function rawName(args) {
    if (typeof wellFormed !== "function") return null;
    var names = Object.keys(args);
    for (var i = 0; i < names.length; i++) {
      var value = args[names[i]];
      if (typeof value === "string" && value.length >= RAW_MIN && wellFormed.call(value) && value.indexOf("\u0000") < 0)
        return names[i];
    }
    return null;
  }
  function encode(data) {
    var received = TRACE ? now() : 0;
    var cmd = String(data.cmd), args = data.args || {};
    var raw = typeof args === "object" && !Array.isArray(args) ? rawName(args) : null;
    var call = { cmd: cmd, args: args };
    if (raw !== null) {
      var rest = {};
      Object.keys(args).forEach(function (name) { if (name !== raw) rest[name] = args[name]; });
      call = { cmd: cmd, args: rest, raw: raw, rawLength: args[raw].length };
    }
    var head = stringify(call);
    if (TRACE) {
      var trace = { posted: Number(data.posted) || 0, received: received, encoded: now() };
      head = head.slice(0, -1) + ',"trace":' + stringify(trace) + "}";
    }
    return raw === null ? head : [head, args[raw]];
  }
  function reply(id, ok, value) {
    var message = { quillaryBridge: "reply", id: id, ok: ok };
    if (ok) message.value = value; else message.error = value;
    window.postMessage(message, ORIGIN);
  }
  window.addEventListener("message", function (event) {
    // Only what our own top window posted itself: a child frame's message has
    // that frame as source, a synthetic event is not trusted.
    if (!event.isTrusted || event.source !== window || event.origin !== ORIGIN) return;
    var data = event.data;
    if (!data || typeof data !== "object" || data.quillaryBridge !== "call" || typeof data.id !== "number") return;
    var id = data.id, body;
    try {
      body = encode(data);
    } catch (error) {
      return reply(id, false, "malformed call");
    }
    handler.postMessage(body).then(
      function (text) { reply(id, true, text === undefined || text === null ? null : parse(text)); },
      function (error) { reply(id, false, error && error.message !== undefined ? String(error.message) : String(error)); });
  });
})();)JS";
}

std::string link_click_script() {
  // Only clicks that would open a new window are taken over: a `_blank` target, or Ctrl or Shift
  // held. Plain clicks and those the page has already handled are left alone. composedPath() also
  // finds a link inside an open shadow root, where the event's target would be the host element.
  // The default action is cancelled only after the scheme has passed the list, and a refused call
  // is ignored.
  return R"JS((function () {
  if (window.top !== window) return;
  document.addEventListener("click", function (event) {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    var path = event.composedPath ? event.composedPath() : [];
    var link = null;
    for (var i = 0; i < path.length; i++) {
      if (path[i] && path[i].tagName === "A") { link = path[i]; break; }
    }
    if (!link || !link.href) return;
    if (link.target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    var url;
    try { url = new URL(link.href); } catch (e) { return; }
    if (["http:", "https:", "mailto:", "tel:"].indexOf(url.protocol) < 0) return;
    event.preventDefault();
    var ipc = window.__QUILLARY_IPC__;
    if (ipc) ipc.invoke("opener:open_url", { url: url.href }).catch(function () {});
  });
})();)JS";
}

}  // namespace quillary::shell
