// The main window on GTK 3 + WebKitGTK 4.1: a GtkWindow holding one WebKitWebView
// with a persistent profile, the application's scheme, the script-message bridge,
// navigation and context-menu policy, file drops and WebDriver automation.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstring>
#include <string>

#include "platform/linux/compositing_mode.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/main_loop.h"

namespace quillary::platform {
namespace {

/// Settles one script message through WebKit's reply object, exactly once.
class ScriptReply final : public MessageReply {
 public:
  // Takes its own references to the reply and the context, so the answer may come long after
  // on_script_message has returned. The context is kept because resolve builds its JavaScript
  // value in it.
  ScriptReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : m_reply(webkit_script_message_reply_ref(reply)), m_context(gtk::retain(context)) {}
  // Two copies could each try to answer the same message, so the object is only handed on through
  // its unique_ptr.
  ScriptReply(const ScriptReply&) = delete;
  ScriptReply& operator=(const ScriptReply&) = delete;
  // Dropping the object unanswered still rejects the call; otherwise the page's promise would stay
  // pending.
  ~ScriptReply() override {
    if (m_reply) reject("the host dropped the call without an answer");
  }
  // The page receives the JSON as a plain JavaScript string and has to parse it itself. Resetting
  // m_reply afterwards turns a later resolve or reject, and the destructor's reject, into no-ops.
  void resolve(const std::string& json) override {
    if (!m_reply) return;
    auto value = gtk::adopt(jsc_value_new_string(m_context.get(), json.c_str()));
    webkit_script_message_reply_return_value(m_reply.get(), value.get());
    m_reply.reset();
  }
  void reject(const std::string& text) override {
    if (!m_reply) return;
    webkit_script_message_reply_return_error_message(m_reply.get(), text.c_str());
    m_reply.reset();
  }

 private:
  gtk::CPtr<WebKitScriptMessageReply, webkit_script_message_reply_unref> m_reply;  // empty once answered
  gtk::GObjectPtr<JSCContext> m_context;
};

using gtk::shielded;


// Compares prefixes only: rfind with position 0 matches at the start or not at all. "about:blank"
// must match whole, so "about:blank#x" is refused.
bool is_foreign_navigation_allowed(const std::string& uri) {
  return uri == "about:blank" || uri.rfind("blob:", 0) == 0 || uri.rfind("data:", 0) == 0;
}

// Returns local file paths, not URIs. Entries that g_filename_from_uri cannot turn into a path,
// such as an https link, are skipped, so two files and one link give two paths. A selection
// without URIs gives an empty vector.
std::vector<std::string> uris_from_selection(GtkSelectionData* data) {
  std::vector<std::string> paths;
  gtk::GStrvPtr uris(gtk_selection_data_get_uris(data));
  if (!uris) return paths;
  for (gchar** u = uris.get(); *u; ++u) {
    gtk::GCharPtr path(g_filename_from_uri(*u, nullptr, nullptr));
    if (path) paths.emplace_back(path.get());
  }
  return paths;
}

// Ties one window, one web view and the caller's handlers together. The constructor only stores
// its arguments; create() builds everything and must succeed before the other methods have an
// effect. Callbacks get `this` as a raw pointer, so the object must stay at one address. Closing
// the window by any route ends in on_window_destroy, which clears m_window and m_view; from then
// on the public methods do nothing or return an empty value.
class GtkWebShell final : public WebShell {
 public:
  GtkWebShell(const WindowConfig& config, WebShellHandlers handlers)
      : m_config(config), m_handlers(std::move(handlers)) {}

  // Handlers go first, so destroying the window here runs neither on_window_destroy nor the
  // caller's on_destroyed. Each pointer is tested because create() may have stopped halfway or the
  // window may already be gone. The view needs no destroy of its own, as it goes with the window.
  ~GtkWebShell() override {
    if (m_view) g_signal_handlers_disconnect_by_data(m_view, this);
    if (m_context) g_signal_handlers_disconnect_by_data(m_context.get(), this);
    if (m_content) g_signal_handlers_disconnect_by_data(m_content.get(), this);
    if (m_window) {
      g_signal_handlers_disconnect_by_data(m_window, this);
      gtk_widget_destroy(m_window);
    }
  }

  // Builds in dependency order: the context with its scheme and the content manager with its
  // scripts come before the view, since the view takes both at construction. The first failure
  // returns at once and leaves the cleanup to the destructor.
  Status create() {
    auto data_manager = gtk::adopt(webkit_website_data_manager_new(
        "base-data-directory", m_config.profile_dir.c_str(), "base-cache-directory", m_config.cache_dir.c_str(),
        nullptr));
    m_context = gtk::adopt(webkit_web_context_new_with_website_data_manager(data_manager.get()));
    webkit_web_context_set_cache_model(m_context.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);

    auto* security = webkit_web_context_get_security_manager(m_context.get());
    // Secure, so WebKit does not treat content from the scheme as insecure; CORS-enabled, so
    // cross-origin requests to it are possible at all and are then decided by the
    // Access-Control-Allow-Origin header.
    webkit_security_manager_register_uri_scheme_as_secure(security, m_config.scheme.c_str());
    webkit_security_manager_register_uri_scheme_as_cors_enabled(security, m_config.scheme.c_str());
    webkit_web_context_register_uri_scheme(m_context.get(), m_config.scheme.c_str(), &GtkWebShell::on_scheme_request,
                                           this, nullptr);

    if (m_config.automation) {
      webkit_web_context_set_automation_allowed(m_context.get(), TRUE);
      g_signal_connect(m_context.get(), "automation-started", G_CALLBACK(&GtkWebShell::on_automation_started), this);
    }

    m_content = gtk::adopt(webkit_user_content_manager_new());
    // A null world puts the script among the page's own scripts; a name puts it in an isolated
    // world with separate globals. Both kinds run only in the top frame and before the document's
    // scripts.
    auto add_script = [this](const std::string& source, const char* world) {
      const auto frames = WEBKIT_USER_CONTENT_INJECT_TOP_FRAME;
      const auto start = WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START;
      gtk::CPtr<WebKitUserScript, webkit_user_script_unref> script(
          world ? webkit_user_script_new_for_world(source.c_str(), frames, start, world, nullptr, nullptr)
                : webkit_user_script_new(source.c_str(), frames, start, nullptr, nullptr));
      webkit_user_content_manager_add_script(m_content.get(), script.get());
    };
    for (const auto& source : m_config.page_scripts) add_script(source, nullptr);
    for (const auto& source : m_config.bridge_scripts) add_script(source, m_config.bridge_world.c_str());
    const std::string handler = m_config.message_handler;
    // Connected before the handler is registered, so no message can arrive without a receiver. The
    // part after "::" limits the signal to this handler's name.
    g_signal_connect(m_content.get(), ("script-message-with-reply-received::" + handler).c_str(),
                     G_CALLBACK(&GtkWebShell::on_script_message), this);
    // Registered for the bridge world only: page scripts do not see the handler and have to go
    // through the bridge scripts.
    if (!webkit_user_content_manager_register_script_message_handler_with_reply(m_content.get(), handler.c_str(),
                                                                                m_config.bridge_world.c_str()))
      return host_error("cannot register the page bridge");

    // Lets a test build take the failure path on demand. An empty variable counts as unset, and
    // without the test hooks the condition is constantly false.
    if (const char* fail = g_getenv("QUILLARY_TEST_FAIL_WEBVIEW"); kTestHooks && fail && *fail)
      return host_error("the web view could not be created (forced by QUILLARY_TEST_FAIL_WEBVIEW)");

    // These properties can only be given at construction, hence g_object_new. The new view has a
    // floating reference, which gtk_container_add below takes over for the window.
    m_view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", m_context.get(),
                                          "user-content-manager", m_content.get(), "is-controlled-by-automation",
                                          m_config.automation ? TRUE : FALSE, nullptr));
    if (!m_view) return host_error("the web view could not be created");

    auto* settings = webkit_web_view_get_settings(m_view);
    webkit_settings_set_enable_developer_extras(settings, m_config.developer_tools);
    webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    // Here the variable only has to exist: even an empty QUILLARY_CONSOLE turns the output on.
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, kTestHooks || g_getenv("QUILLARY_CONSOLE"));
    // GL in software only: compositing layers through it stalls frames for up to a second.
    if (compositing_mode() == CompositingMode::Software)
      webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

    g_signal_connect(m_view, "decide-policy", G_CALLBACK(&GtkWebShell::on_decide_policy), this);
    g_signal_connect(m_view, "create", G_CALLBACK(&GtkWebShell::on_create), this);
    g_signal_connect(m_view, "context-menu", G_CALLBACK(&GtkWebShell::on_context_menu), this);
    g_signal_connect(m_view, "close", G_CALLBACK(&GtkWebShell::on_view_close), this);
    g_signal_connect(m_view, "scroll-event", G_CALLBACK(&GtkWebShell::on_scroll), this);
    g_signal_connect(m_view, "web-process-terminated", G_CALLBACK(&GtkWebShell::on_web_process_terminated), this);
    g_signal_connect(m_view, "load-changed", G_CALLBACK(&GtkWebShell::on_load_changed), this);
    if (m_config.file_drops) install_drop_target();

    m_window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(m_window), m_config.title.c_str());
    gtk_window_set_default_size(GTK_WINDOW(m_window), m_config.width, m_config.height);
    gtk_window_set_resizable(GTK_WINDOW(m_window), m_config.resizable);
    GdkGeometry geometry{};
    geometry.min_width = m_config.min_width;
    geometry.min_height = m_config.min_height;
    // Only the minimum size is flagged as valid, so the zeros in the other geometry fields are
    // ignored.
    gtk_window_set_geometry_hints(GTK_WINDOW(m_window), nullptr, &geometry, GDK_HINT_MIN_SIZE);
    gtk_container_add(GTK_CONTAINER(m_window), GTK_WIDGET(m_view));
    if (m_config.icon_rgba) set_icon(m_config.icon_rgba, m_config.icon_size);
    g_signal_connect(m_window, "delete-event", G_CALLBACK(&GtkWebShell::on_delete_event), this);
    g_signal_connect(m_window, "destroy", G_CALLBACK(&GtkWebShell::on_window_destroy), this);

    // Must keep the form that is_own_uri tests for, or on_decide_policy would refuse the first
    // load.
    const std::string entry = m_config.scheme + "://localhost/" + m_config.entry_page;
    webkit_web_view_load_uri(m_view, entry.c_str());
    gtk_widget_show_all(m_window);
    gtk_window_present(GTK_WINDOW(m_window));
    return ok_status();
  }

  // Expects tightly packed RGBA, 8 bits per channel: a size of 64 means rows of 256 bytes and
  // 16384 bytes in all. The pixels are not copied, and the window keeps the pixbuf, so the buffer
  // must outlive the window's use of the icon.
  void set_icon(const unsigned char* rgba, int size) {
    auto pixbuf = gtk::adopt(gdk_pixbuf_new_from_data(rgba, GDK_COLORSPACE_RGB, TRUE, 8, size, size, size * 4,
                                                      nullptr, nullptr));
    gtk_window_set_icon(GTK_WINDOW(m_window), pixbuf.get());
  }

  void set_title(const std::string& title) override {
    if (m_window) gtk_window_set_title(GTK_WINDOW(m_window), title.c_str());
  }
  std::string title() const override {
    const char* t = m_window ? gtk_window_get_title(GTK_WINDOW(m_window)) : nullptr;
    return t ? t : "";
  }
  // Raises the window only if it is shown, not minimised and not already active, so a call never
  // brings back a window that the user has put away.
  void focus() override {
    if (!m_window || !gtk_widget_get_visible(m_window)) return;
    GdkWindow* gdk = gtk_widget_get_window(m_window);
    if (gdk && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ICONIFIED)) return;
    if (gtk_window_is_active(GTK_WINDOW(m_window))) return;
    gtk_window_present(GTK_WINDOW(m_window));
  }
  // Runs on_window_destroy before it returns, so the pointers are cleared and on_destroyed has
  // been called by then. No delete-event is sent, so on_close_requested is not asked. A second
  // call does nothing.
  void destroy() override {
    if (m_window) gtk_widget_destroy(m_window);
  }
  // Starts the script and returns without waiting. With no callback its result and errors are
  // dropped; with no world name it runs among the page's own scripts. The -1 means the text ends
  // at its terminating zero.
  void run_script(const std::string& script) override {
    if (!m_view) return;
    webkit_web_view_evaluate_javascript(m_view, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  }

 private:
#ifdef QUILLARY_TEST_HOOKS
  static constexpr bool kTestHooks = true;
#else
  static constexpr bool kTestHooks = false;
#endif

  std::string current_uri() const {
    const char* uri = m_view ? webkit_web_view_get_uri(m_view) : nullptr;
    return uri ? uri : "";
  }

  // The slash after the host is part of the prefix, so a host that merely begins with "localhost",
  // such as "localhost2", does not match.
  bool is_own_uri(const std::string& uri) const { return uri.rfind(m_config.scheme + "://localhost/", 0) == 0; }

  // Turns the handler's answer into a WebKit response. Each path, a thrown exception included,
  // reaches the finish call at the end; a request that is never finished would leave the page
  // waiting.
  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    AssetResponse answer;
    // A failure still gets an answer, with the header every answer of ours carries.
    auto server_error = [self](std::string text) {
      const std::string origin = self->m_config.scheme + "://localhost";
      return AssetResponse{500, "text/plain", {{"Access-Control-Allow-Origin", origin}}, std::move(text)};
    };
    // Exceptions have to stop here, because the caller is C code that they must not unwind
    // through.
    try {
      answer = self->m_handlers.on_asset_request(webkit_uri_scheme_request_get_uri(request));
    } catch (const std::exception& e) {
      answer = server_error(e.what());
    } catch (...) {
      answer = server_error("the asset could not be served");
    }
    // Copies the body: WebKit reads the stream after this function has returned and `answer` is
    // gone.
    gtk::GBytesPtr bytes(g_bytes_new(answer.body.data(), answer.body.size()));
    auto stream = gtk::adopt(g_memory_input_stream_new_from_bytes(bytes.get()));
    auto response =
        gtk::adopt(webkit_uri_scheme_response_new(stream.get(), static_cast<gint64>(answer.body.size())));
    webkit_uri_scheme_response_set_status(response.get(), answer.status, nullptr);
    webkit_uri_scheme_response_set_content_type(response.get(), answer.content_type.c_str());
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Type", answer.content_type.c_str());
    for (const auto& [name, value] : answer.headers) soup_message_headers_append(headers, name.c_str(), value.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
  }

  // Checks the shape of a call, copies it into a PageMessage and passes it on with its reply
  // object. The handler may keep that object and answer later. TRUE tells WebKit that the reply is
  // taken care of, also after a rejection.
  static gboolean on_script_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                                    gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    PageMessage message;
    message.received = std::chrono::system_clock::now();
    auto answer = std::make_unique<ScriptReply>(reply, jsc_value_get_context(value));
    // A call is its JSON text, or [JSON text, long text argument] (the bridge's world script).
    gtk::GObjectPtr<JSCValue> head = gtk::retain(value), tail;
    if (jsc_value_is_array(value)) {
      head = gtk::adopt(jsc_value_object_get_property_at_index(value, 0));
      // An index past the end yields undefined, not null, so a one-element array fails the string
      // test below and is rejected as malformed.
      tail = gtk::adopt(jsc_value_object_get_property_at_index(value, 1));
      if (!jsc_value_is_string(tail.get())) {
        answer->reject("malformed call");
        return TRUE;
      }
    }
    if (!jsc_value_is_string(head.get())) {
      answer->reject("malformed call");
      return TRUE;
    }
    gtk::GCharPtr text(jsc_value_to_string(head.get()));
    message.body = text.get();
    if (tail) {
      // As bytes with their length: a text may hold U+0000.
      gtk::GBytesPtr bytes(jsc_value_to_string_as_bytes(tail.get()));
      gsize size = 0;
      const auto* data = static_cast<const char*>(bytes ? g_bytes_get_data(bytes.get(), &size) : nullptr);
      // A null data pointer, as an empty text may give, becomes an empty string instead of being
      // read.
      message.payload = data ? std::string(data, size) : std::string();
    }
    // Asked of the view rather than taken from the message, so the script that sends the call
    // cannot choose it.
    message.page_uri = self->current_uri();
    shielded("page call", [&] { self->m_handlers.on_message(std::move(message), std::move(answer)); });
    return TRUE;
  }

  // FALSE leaves the decision to WebKit, TRUE means it was made here. Our own pages and the blank,
  // blob and data URIs may load in the window. A clicked https link is ignored and handed to
  // on_external_navigation; the same navigation started by a script without a user gesture is just
  // ignored. New-window requests are never let through, even for our own URIs.
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION)
      return FALSE;
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    auto* request = webkit_navigation_action_get_request(action);
    const std::string uri = webkit_uri_request_get_uri(request);
    if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
        (self->is_own_uri(uri) || is_foreign_navigation_allowed(uri)))
      return FALSE;
    // Everything else leaves our page: never inside the window. A link the user
    // followed goes to the system's handler (the opener applies its scope).
    webkit_policy_decision_ignore(decision);
    if (webkit_navigation_action_is_user_gesture(action) && self->m_handlers.on_external_navigation)
      shielded("opening a followed link", [&] { self->m_handlers.on_external_navigation(uri); });
    return TRUE;
  }

  // Null refuses the new view that a script's window.open asks for, so there is only ever the one
  // view.
  static GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu* menu, GdkEvent*, WebKitHitTestResult*,
                                  gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    // A reload or a navigation from the menu would throw away unsaved work.
    gtk::GListPtr items(g_list_copy(webkit_context_menu_get_items(menu)));
    // Walks a copy of the list, because removing an item changes the menu's own list and would
    // break the iteration.
    for (GList* l = items.get(); l; l = l->next) {
      auto* item = WEBKIT_CONTEXT_MENU_ITEM(l->data);
      switch (webkit_context_menu_item_get_stock_action(item)) {
        case WEBKIT_CONTEXT_MENU_ACTION_RELOAD:
        case WEBKIT_CONTEXT_MENU_ACTION_GO_BACK:
        case WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD:
        case WEBKIT_CONTEXT_MENU_ACTION_STOP:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_FRAME_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_VIDEO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_VIDEO_TO_DISK:
        case WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK:
          webkit_context_menu_remove(menu, item);
          break;
        case WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT:
          if (!self->m_config.developer_tools) webkit_context_menu_remove(menu, item);
          break;
        default:
          break;
      }
    }
    // FALSE lets WebKit show the menu with what is left in it.
    return FALSE;
  }

  // Goes straight to destroy(), so on_close_requested is not consulted, unlike in on_delete_event.
  static void on_view_close(WebKitWebView*, gpointer self_ptr) {
    // Sent when the page (or a WebDriver session) closes the view.
    static_cast<GtkWebShell*>(self_ptr)->destroy();
  }

  static gboolean on_scroll(GtkWidget*, GdkEventScroll* event, gpointer) {
    // No zoom gestures: Ctrl + wheel does nothing.
    return (event->state & GDK_CONTROL_MASK) ? TRUE : FALSE;
  }

  // Fires when a load is committed, that is when the new document starts to arrive, not when it
  // has finished. A later committed load in the same view reports again.
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    if (event == WEBKIT_LOAD_COMMITTED && self->m_handlers.on_page_loaded)
      shielded("page load", [&] { self->m_handlers.on_page_loaded(); });
  }

  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason, gpointer) {
    g_warning("the web process ended (reason %d)", static_cast<int>(reason));
  }

  // GTK reads the result the other way round: TRUE keeps the window, FALSE lets GTK destroy it,
  // which leads to on_window_destroy. Without a handler close_now stays true and the window
  // closes.
  static gboolean on_delete_event(GtkWidget*, GdkEvent*, gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    bool close_now = true;
    if (self->m_handlers.on_close_requested)
      shielded("close request", [&] { close_now = self->m_handlers.on_close_requested(); });
    return close_now ? FALSE : TRUE;
  }

  // Common end of closing by the user, by destroy() and by the page. The pointers are cleared
  // before on_destroyed runs, so calls the handler makes on the shell find no window and do
  // nothing harmful to the dying widgets.
  static void on_window_destroy(GtkWidget*, gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    g_signal_handlers_disconnect_by_data(self->m_window, self);
    if (self->m_view) g_signal_handlers_disconnect_by_data(self->m_view, self);
    self->m_window = nullptr;
    self->m_view = nullptr;
    if (self->m_handlers.on_destroyed) shielded("window destruction", [&] { self->m_handlers.on_destroyed(); });
  }

  // Gives a WebDriver session the existing view instead of a new one. WebKit accepts it because
  // create() marked the view as controlled by automation.
  static WebKitWebView* on_create_web_view(WebKitAutomationSession*, gpointer self_ptr) {
    return static_cast<GtkWebShell*>(self_ptr)->m_view;
  }

  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self_ptr) {
    g_signal_connect(session, "create-web-view", G_CALLBACK(&GtkWebShell::on_create_web_view), self_ptr);
  }

  // File drops: WebKit would hand dropped files to the page without their paths;
  // the window takes uri-list drags itself and reports them with paths.
  void install_drop_target() {
    // Handlers connected this way run before WebKit's own. Returning TRUE or stopping the emission
    // keeps a file drag from WebKit; for other drags, such as selected text, the handlers return
    // early and WebKit carries on as usual.
    g_signal_connect(m_view, "drag-motion", G_CALLBACK(&GtkWebShell::on_drag_motion), this);
    g_signal_connect(m_view, "drag-leave", G_CALLBACK(&GtkWebShell::on_drag_leave), this);
    g_signal_connect(m_view, "drag-drop", G_CALLBACK(&GtkWebShell::on_drag_drop), this);
    g_signal_connect(m_view, "drag-data-received", G_CALLBACK(&GtkWebShell::on_drag_data_received), this);
  }

  // Looks at the offered formats only, so it can answer before any data has been transferred. The
  // drag handlers share this test and so agree on whose drag it is.
  static bool is_file_drag(GdkDragContext* context) {
    for (GList* t = gdk_drag_context_list_targets(context); t; t = t->next) {
      gtk::GCharPtr name(gdk_atom_name(GDK_POINTER_TO_ATOM(t->data)));
      if (name && std::strcmp(name.get(), "text/uri-list") == 0) return true;
    }
    return false;
  }

  void emit_drop(DropKind kind, std::vector<std::string> paths, double x, double y) {
    if (m_handlers.on_drop)
      shielded("file drop", [&] { m_handlers.on_drop(DropEvent{kind, std::move(paths), x, y}); });
  }

  // The first motion reports Enter and later ones Over, until a leave or a drop resets m_dragging.
  // Two motions and a leave give Enter, Over, Leave. GTK expects a status for each motion that is
  // answered with TRUE.
  static gboolean on_drag_motion(GtkWidget*, GdkDragContext* context, gint x, gint y, guint time, gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    if (!is_file_drag(context)) return FALSE;
    self->emit_drop(self->m_dragging ? DropKind::Over : DropKind::Enter, {}, x, y);
    self->m_dragging = true;
    gdk_drag_status(context, GDK_ACTION_COPY, time);
    return TRUE;
  }

  static void on_drag_leave(GtkWidget*, GdkDragContext* context, guint, gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    if (!is_file_drag(context) || !self->m_dragging) return;
    self->m_dragging = false;
    // GTK sends a leave right before a drop too; the drop handler clears it again.
    self->emit_drop(DropKind::Leave, {}, 0, 0);
    // This signal has no return value to claim it with, so the emission is stopped by hand.
    g_signal_stop_emission_by_name(self->m_view, "drag-leave");
  }

  // Only asks for the file list; the data arrives later in on_drag_data_received, which takes the
  // position saved here.
  static gboolean on_drag_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                               gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    if (!is_file_drag(context)) return FALSE;
    self->m_drop_x = x;
    self->m_drop_y = y;
    gtk_drag_get_data(widget, context, gdk_atom_intern_static_string("text/uri-list"), time);
    return TRUE;
  }

  static void on_drag_data_received(GtkWidget* widget, GdkDragContext* context, gint, gint, GtkSelectionData* data,
                                    guint, guint time, gpointer self_ptr) {
    auto* self = static_cast<GtkWebShell*>(self_ptr);
    if (!is_file_drag(context)) return;
    g_signal_stop_emission_by_name(widget, "drag-data-received");
    auto paths = uris_from_selection(data);
    self->m_dragging = false;
    // The source waits for this call, so it is made even when no path was found, then with success
    // FALSE. The second FALSE tells the source not to delete its files. An empty drop is not
    // reported to the handler, which has already had its Leave.
    gtk_drag_finish(context, !paths.empty(), FALSE, time);
    if (!paths.empty()) self->emit_drop(DropKind::Drop, std::move(paths), self->m_drop_x, self->m_drop_y);
  }

  // A copy, but icon_rgba in it is still the caller's pointer.
  WindowConfig m_config;
  WebShellHandlers m_handlers;
  gtk::GObjectPtr<WebKitWebContext> m_context;
  gtk::GObjectPtr<WebKitUserContentManager> m_content;
  WebKitWebView* m_view = nullptr;  // owned by m_window
  GtkWidget* m_window = nullptr;    // owned by GTK's toplevel list until destroyed
  bool m_dragging = false;
  double m_drop_x = 0, m_drop_y = 0;
};

}  // namespace

// Asking for an EventLoop, though it is not used, means the caller already has one;
// create_event_loop initialises GTK, which must happen before any widget is made. On failure the
// half-built shell is destroyed here and only the error is returned.
Result<std::unique_ptr<WebShell>> create_web_shell(const WindowConfig& config, WebShellHandlers handlers,
                                                   EventLoop&) {
  auto shell = std::make_unique<GtkWebShell>(config, std::move(handlers));
  if (auto status = shell->create(); !status) return status.error();
  return std::unique_ptr<WebShell>(std::move(shell));
}

}  // namespace quillary::platform
