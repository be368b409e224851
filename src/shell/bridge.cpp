#include "shell/bridge.h"

#include <iostream>

namespace quillary::shell {

Bridge::Bridge(const context::PermissionTable& permissions, platform::EventLoop& loop, std::string window_label,
               std::string origin)
    : m_permissions(permissions), m_loop(loop), m_window_label(std::move(window_label)), m_origin(std::move(origin)) {}

void Bridge::add_service(std::unique_ptr<Service> service) {
  auto name = service->name();
  m_services[name] = std::move(service);
}

void Bridge::set_command_handler(std::unique_ptr<CommandHandler> handler) { m_commands = std::move(handler); }

void Bridge::on_message(const platform::PageMessage& message, std::unique_ptr<platform::MessageReply> reply) {
  // The reply object belongs to the main thread: it is used and destroyed only in
  // the task posted there. The settle closure may be released on a worker thread
  // after that task has run, so it holds the reply only through a slot that the
  // task empties; a shared owner there would let the last reference (and with it
  // WebKit's reply and JavaScript context) go on the worker.
  struct ReplySlot {
    std::unique_ptr<platform::MessageReply> reply;
  };
  auto slot = std::make_shared<ReplySlot>(ReplySlot{std::move(reply)});
  auto& loop = m_loop;
  Responder responder([slot, &loop](platform::Result<Json> result) {
    loop.post([slot, result = std::move(result)]() {
      std::unique_ptr<platform::MessageReply> answer = std::move(slot->reply);
      if (!answer) return;
      if (result.ok())
        answer->resolve(result.value().dump(-1, ' ', false, Json::error_handler_t::replace));
      else
        answer->reject(result.error().message);
    });
  });

  Json parsed = Json::parse(message.body, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object() || !parsed.contains("cmd") || !parsed["cmd"].is_string())
    return responder.reject("malformed call");
  Call call;
  call.command = parsed["cmd"].get<std::string>();
  if (parsed.contains("args") && parsed["args"].is_object()) call.args = parsed["args"];
  // The handler lives in the bridge's own script world, which only the top frame's
  // bridge script uses; the window must also still show our own page.
  const bool own_page = message.page_uri.rfind(m_origin + "/", 0) == 0;
  call.caller = Caller{m_window_label, own_page};
  if (!call.caller.local_page) return responder.reject("Command " + call.command + " not allowed by ACL");
  dispatch(std::move(call), std::move(responder));
}

void Bridge::dispatch(Call call, Responder responder) {
  const auto colon = call.command.find(':');
  if (colon == std::string::npos) {
    // The host's own commands lie outside the permission table.
    if (m_commands && m_commands->invoke(call, responder)) return;
    return responder.reject("Command " + call.command + " not found");
  }
  auto check = m_permissions.check(call.command, call.caller.window_label, call.caller.local_page);
  if (!check.allowed) return responder.reject(check.refusal);
  call.scopes = std::move(check.scopes);
  const std::string service = call.command.substr(0, colon);
  const std::string operation = call.command.substr(colon + 1);
  auto it = m_services.find(service);
  if (it == m_services.end()) return responder.reject("Command " + call.command + " not found");
  try {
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
  if (!m_shell) return;
  const Json message = {{"event", event}, {"payload", payload}};
  m_shell->run_script("window.__QUILLARY_IPC__&&window.__QUILLARY_IPC__.dispatch(" +
                      message.dump(-1, ' ', false, Json::error_handler_t::replace) + ");");
}

// The two halves of the bridge meet through window.postMessage, which carries
// the sending window: the isolated half forwards only trusted messages that our
// top window posted to itself, never one of a child frame (data:, blob:) or a
// synthetic event. Replies go back the same way, tagged with the call's number.
std::string Bridge::page_script() const {
  return R"JS((function () {
  var ORIGIN = ")JS" + m_origin + R"JS(";
  if (window.top !== window || window.__QUILLARY_IPC__ || location.origin !== ORIGIN) return;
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
        post({ quillaryBridge: "call", id: id, cmd: String(cmd), args: args || {} }, ORIGIN);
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
  return R"JS((function () {
  var ORIGIN = ")JS" + m_origin + R"JS(";
  if (window.top !== window || location.origin !== ORIGIN) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.)JS" +
         std::string(kMessageHandler) + R"JS(;
  if (!handler) return;
  var stringify = JSON.stringify, parse = JSON.parse;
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
      body = stringify({ cmd: String(data.cmd), args: data.args || {} });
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
