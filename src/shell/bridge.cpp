#include "shell/bridge.h"

#include <iostream>
#include <random>

namespace quillary::shell {

Bridge::Bridge(const context::PermissionTable& permissions, platform::EventLoop& loop, std::string window_label,
               std::string origin, std::string key)
    : m_permissions(permissions),
      m_loop(loop),
      m_window_label(std::move(window_label)),
      m_origin(std::move(origin)),
      m_key(std::move(key)) {}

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
  // Only the top frame of our own page knows the key; anything else is a foreign sender.
  const bool own_page = message.page_uri.rfind(m_origin + "/", 0) == 0;
  const bool keyed = parsed.contains("key") && parsed["key"].is_string() && parsed["key"].get<std::string>() == m_key;
  call.caller = Caller{m_window_label, own_page && keyed};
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

std::string Bridge::page_script() const {
  return R"JS((function () {
  if (window.top !== window || window.__QUILLARY_IPC__) return;
  var handler = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillary;
  if (!handler) return;
  var key = ")JS" + m_key + R"JS(";
  var listeners = new Map();
  function invoke(cmd, args) {
    var body = JSON.stringify({ cmd: String(cmd), args: args || {}, key: key });
    return handler.postMessage(body).then(
      function (text) { return text === undefined || text === null ? null : JSON.parse(text); },
      function (error) { throw (error && error.message !== undefined) ? String(error.message) : String(error); });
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

std::string make_bridge_key() {
  std::random_device device;
  std::string key;
  const char* digits = "0123456789abcdef";
  for (int i = 0; i < 32; ++i) key += digits[device() % 16];
  return key;
}

}  // namespace quillary::shell
