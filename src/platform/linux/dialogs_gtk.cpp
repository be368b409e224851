// Dialogs on GTK 3: GtkFileChooserNative for opening and saving (the desktop
// portal's chooser where there is one) and GtkMessageDialog for message boxes,
// each modal to the main window and answered through its "response" signal.
#include <gtk/gtk.h>

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <mutex>

#include "platform/dialogs.h"
#include "platform/linux/gobject_ptr.h"

namespace quillary::platform {
namespace {

#ifdef QUILLARY_TEST_HOOKS
/// Run `task` on the main loop later (callbacks never run inside the call).
void later(std::function<void()> task) {
  using Box = gtk::Boxed<std::function<void()>>;
  // The boxed task belongs to the source: G_SOURCE_REMOVE makes it run once, and the destroy
  // function frees the box when the source goes, even if it never ran.
  g_idle_add_full(
      G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        gtk::shielded("a dialog's answer", [data] { (*static_cast<std::function<void()>*>(data))(); });
        return G_SOURCE_REMOVE;
      },
      Box::make(std::move(task)), &Box::destroy);
}
#endif

/// The program's main window: the visible top-level window that is not a dialog.
GtkWindow* main_window() {
  GtkWindow* found = nullptr;
  gtk::GListPtr windows(gtk_window_list_toplevels());
  for (GList* l = windows.get(); l && !found; l = l->next) {
    auto* window = GTK_WINDOW(l->data);
    // Menus and tooltips are GTK_WINDOW_POPUP windows and are passed over, as are dialogs, so that
    // a new box is not attached to one already open. With no match the result is null and the
    // dialog has no parent.
    if (gtk_window_get_window_type(window) == GTK_WINDOW_TOPLEVEL && !GTK_IS_DIALOG(window) &&
        gtk_widget_get_visible(GTK_WIDGET(window)))
      found = window;
  }
  return found;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& filter : filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();  // floating; the chooser sinks it
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& extension : filter.extensions)
      gtk_file_filter_add_pattern(gtk_filter, case_insensitive_pattern(extension).c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
}

std::vector<std::string> chosen_files(GtkFileChooser* chooser) {
  std::vector<std::string> paths;
  gtk::GStringListPtr names(gtk_file_chooser_get_filenames(chooser));
  for (GSList* l = names.get(); l; l = l->next) paths.emplace_back(static_cast<const char*>(l->data));
  return paths;
}

/// One open chooser and what to do with its answer.
struct PendingChooser {
  // GTK keeps no reference to a native chooser, so this one has to last until the answer.
  gtk::GObjectPtr<GtkFileChooserNative> dialog;
  std::function<void(ChosenPaths)> done;
};

// Shows the chooser and returns at once. Ownership of dialog and callback goes into a heap
// PendingChooser, passes to the signal handler as its data, and comes back to a unique_ptr there
// when the user answers.
void run_chooser(gtk::GObjectPtr<GtkFileChooserNative> dialog, std::function<void(ChosenPaths)> done) {
  // Taken now, because the smart pointer is moved into pending before the signal is connected and
  // the dialog shown.
  auto* native = GTK_NATIVE_DIALOG(dialog.get());
  gtk_native_dialog_set_modal(native, TRUE);
  auto pending = std::make_unique<PendingChooser>(PendingChooser{std::move(dialog), std::move(done)});
  g_signal_connect(native, "response", G_CALLBACK(+[](GtkNativeDialog* self, gint response, gpointer data) {
                     std::unique_ptr<PendingChooser> pending(static_cast<PendingChooser*>(data));
                     // The data is freed when this handler returns, so no further response may
                     // reach it.
                     g_signal_handlers_disconnect_by_data(self, data);
                     ChosenPaths chosen;
                     // The names are read while the chooser still exists. Any response other than
                     // ACCEPT leaves chosen without a value, which callers take as cancelled.
                     if (response == GTK_RESPONSE_ACCEPT) chosen = chosen_files(GTK_FILE_CHOOSER(self));
                     gtk_native_dialog_destroy(self);
                     gtk::shielded("a file chooser's answer", [&] { pending->done(std::move(chosen)); });
                   }),
                   pending.release());
  gtk_native_dialog_show(native);
}

class GtkDialogs final : public Dialogs {
 public:
  void message(const std::string& title, const std::string& text, MessageKind kind,
               std::function<void()> closed) override {
    const GtkMessageType type = kind == MessageKind::Error     ? GTK_MESSAGE_ERROR
                                : kind == MessageKind::Warning ? GTK_MESSAGE_WARNING
                                                               : GTK_MESSAGE_INFO;
    GtkWindow* parent = main_window();
    // The text is an argument and not the format, so a percent sign in it is shown as it stands.
    // GTK owns the top-level box until gtk_widget_destroy.
    GtkWidget* box = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), type,
                                            GTK_BUTTONS_OK, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(box), title.c_str());
    using Box = gtk::Boxed<std::function<void()>>;
    // The callback runs once: on the answer, or when the box goes with its parent.
    g_signal_connect_data(box, "response", G_CALLBACK(+[](GtkDialog* self, gint, gpointer) {
                            // Only destroys the box; the "destroy" handler then calls the
                            // callback, so both ways of closing share one path.
                            gtk_widget_destroy(GTK_WIDGET(self));
                          }),
                          nullptr, nullptr, GConnectFlags(0));
    g_signal_connect_data(box, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                            // GTK can emit "destroy" more than once for a widget, so the callback
                            // is swapped for an empty one before it runs. The closure's notify
                            // frees its storage once the handler is gone.
                            auto& callback = *static_cast<std::function<void()>*>(data);
                            if (callback)
                              gtk::shielded("a message box's answer", [&] { std::exchange(callback, nullptr)(); });
                          }),
                          Box::make(std::move(closed)), +[](gpointer data, GClosure*) { Box::destroy(data); },
                          GConnectFlags(0));
    gtk_widget_show(box);
  }

  void open(const OpenDialogOptions& options, std::function<void(ChosenPaths)> done) override {
    const auto action = options.directory ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN;
    auto dialog = gtk::adopt(gtk_file_chooser_native_new(options.directory ? "Open Folder" : "Open File",
                                                         main_window(), action, "_Open", "_Cancel"));
    auto* chooser = GTK_FILE_CHOOSER(dialog.get());
    gtk_file_chooser_set_select_multiple(chooser, options.multiple);
    // Keeps the choice to files with a local path, since the answer is returned as file names and
    // not URIs.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    if (!options.directory) add_filters(chooser, options.filters);
    run_chooser(std::move(dialog), std::move(done));
  }

  void save(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override {
    auto dialog = gtk::adopt(gtk_file_chooser_native_new("Save File", main_window(), GTK_FILE_CHOOSER_ACTION_SAVE,
                                                         "_Save", "_Cancel"));
    auto* chooser = GTK_FILE_CHOOSER(dialog.get());
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_local_only(chooser, TRUE);
    add_filters(chooser, options.filters);
    const std::string& path = options.default_path;
    if (!path.empty()) {
      // Three cases: "draft.qlp" sets only the name; the path of an existing file selects that
      // file; "/tmp/new.qlp", not yet there, opens /tmp and suggests new.qlp. If the folder is
      // missing too, only the name is used.
      if (path.find('/') == std::string::npos) {
        gtk_file_chooser_set_current_name(chooser, path.c_str());
      } else if (g_file_test(path.c_str(), G_FILE_TEST_IS_REGULAR)) {
        gtk_file_chooser_set_filename(chooser, path.c_str());
      } else {
        gtk::GCharPtr folder(g_path_get_dirname(path.c_str()));
        gtk::GCharPtr name(g_path_get_basename(path.c_str()));
        if (g_file_test(folder.get(), G_FILE_TEST_IS_DIR)) gtk_file_chooser_set_current_folder(chooser, folder.get());
        gtk_file_chooser_set_current_name(chooser, name.get());
      }
    }
    // Narrows the list to its first path, as a save chooser gives one, and turns an empty list
    // into a cancelled answer.
    run_chooser(std::move(dialog), [done = std::move(done)](ChosenPaths chosen) {
      if (chosen && !chosen->empty()) return done(chosen->front());
      done(std::nullopt);
    });
  }
};

#ifdef QUILLARY_TEST_HOOKS
/// Test builds: the choosers answer from a file (one JSON value per line, taken
/// in order, null = cancelled) and message boxes are logged and close at once.
class ScriptedDialogs final : public Dialogs {
 public:
  ScriptedDialogs(std::unique_ptr<Dialogs> system, std::string answers, std::string message_log)
      : m_system(std::move(system)), m_answers(std::move(answers)), m_message_log(std::move(message_log)) {}

  void message(const std::string& title, const std::string& text, MessageKind kind,
               std::function<void()> closed) override {
    if (m_message_log.empty()) return m_system->message(title, text, kind, std::move(closed));
    const char* kind_name = kind == MessageKind::Error ? "error" : kind == MessageKind::Warning ? "warning" : "info";
    // Compact output keeps one record to a line, and replacing invalid UTF-8 keeps dump from
    // throwing. The temporary stream closes at the end of the statement, so the line is written
    // before the callback runs.
    std::ofstream(m_message_log, std::ios::app)
        << nlohmann::json{{"title", title}, {"message", text}, {"kind", kind_name}}.dump(
               -1, ' ', false, nlohmann::json::error_handler_t::replace)
        << "\n";
    later(std::move(closed));
  }

  void open(const OpenDialogOptions& options, std::function<void(ChosenPaths)> done) override {
    if (m_answers.empty()) return m_system->open(options, std::move(done));
    // The answer is taken here, not in the callback, so answers go to calls in the order the calls
    // were made.
    later([answer = next_answer(), done = std::move(done)]() { done(answer); });
  }

  void save(const SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override {
    if (m_answers.empty()) return m_system->save(options, std::move(done));
    later([answer = next_answer(), done = std::move(done)]() {
      if (answer && !answer->empty()) return done(answer->front());
      done(std::nullopt);
    });
  }

 private:
  /// The next non-empty line of the answers file, read afresh so a test may add lines.
  ChosenPaths next_answer() {
    std::ifstream file(m_answers);
    std::string line;
    std::size_t index = 0;
    while (std::getline(file, line)) {
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
      // m_used counts non-blank lines already given out. With m_used 1 and the lines "/a", blank,
      // null, the first is skipped, the blank is not counted, and null is the answer.
      if (index++ < m_used) continue;
      ++m_used;
      // With exceptions off, a malformed line gives a discarded value, neither string nor array,
      // so it reads as cancelled; it has been counted and is not tried again.
      auto value = nlohmann::json::parse(line, nullptr, false);
      if (value.is_string()) return std::vector<std::string>{value.get<std::string>()};
      if (value.is_array()) {
        std::vector<std::string> paths;
        for (const auto& item : value)
          if (item.is_string()) paths.push_back(item.get<std::string>());
        return paths;
      }
      return std::nullopt;
    }
    return std::nullopt;  // no answer left: cancelled
  }

  std::unique_ptr<Dialogs> m_system;
  std::string m_answers;
  std::string m_message_log;
  std::size_t m_used = 0;
};
#endif

}  // namespace

std::string case_insensitive_pattern(const std::string& extension) {
  if (extension.empty() || extension == "*") return "*";
  std::string pattern = "*.";
  // Letters become two-character classes and the rest is kept: "mp3" gives "*.[mM][pP]3".
  for (char c : extension) {
    if (g_ascii_isalpha(c)) {
      pattern += '[';
      pattern += g_ascii_tolower(c);
      pattern += g_ascii_toupper(c);
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

std::unique_ptr<Dialogs> create_dialogs() {
  std::unique_ptr<Dialogs> dialogs = std::make_unique<GtkDialogs>();
#ifdef QUILLARY_TEST_HOOKS
  const char* answers = std::getenv("QUILLARY_TEST_DIALOG_ANSWERS");
  const char* log = std::getenv("QUILLARY_TEST_MESSAGE_LOG");
  // One variable is enough to wrap the system dialogs; the other, if unset, is passed as an empty
  // string and leaves its half to the system.
  if ((answers && *answers) || (log && *log))
    dialogs = std::make_unique<ScriptedDialogs>(std::move(dialogs), answers ? answers : "", log ? log : "");
#endif
  return dialogs;
}

}  // namespace quillary::platform
