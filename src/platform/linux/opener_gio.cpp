// The opener on Linux: GIO's default handler for a URI (the desktop's browser for
// https, the file's associated program for a file URI).
#include <gio/gio.h>

#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "platform/linux/gobject_ptr.h"
#include "platform/opener.h"

namespace quillary::platform {
namespace {

using gtk::Boxed;
using gtk::GCharPtr;
using gtk::GErrorPtr;

class GioOpener final : public Opener {
 public:
  void open_url(const std::string& url, Done done) override { launch(url, std::move(done)); }

  // The launcher takes URIs, so the path becomes a file URI first, with special characters
  // escaped: a space turns into %20.
  void open_path(const std::string& path, Done done) override {
    auto file = gtk::adopt(g_file_new_for_path(path.c_str()));
    GCharPtr uri(g_file_get_uri(file.get()));
    launch(uri.get(), std::move(done));
  }

 private:
  // Returns at once; `done` runs later from the GLib main context, so the loop has to be running.
  // The C callback carries a single pointer, hence the heap copy of `done`.
  static void launch(const std::string& uri, Done done) {
    using Box = Boxed<Done>;
    g_app_info_launch_default_for_uri_async(
        uri.c_str(), nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
          // Takes the box back before anything else, so it is freed once however the callback
          // ends.
          std::unique_ptr<Done> done(static_cast<Done*>(data));
          GErrorPtr error;
          const bool opened = g_app_info_launch_default_for_uri_finish(result, gtk::out(error));
          gtk::shielded("opening with the system", [&] {
            (*done)(opened ? ok_status() : Status(host_error(error ? error->message : "the system could not open it")));
          });
        },
        Box::make(std::move(done)));
  }
};

#ifdef QUILLARY_TEST_HOOKS
/// Records what would be opened, one JSON line per request, for end-to-end tests.
class LoggingOpener final : public Opener {
 public:
  explicit LoggingOpener(std::string file) : m_file(std::move(file)) {}
  // Unlike GioOpener, calls `done` before returning.
  void open_url(const std::string& url, Done done) override { done(append({{"url", url}})); }
  void open_path(const std::string& path, Done done) override { done(append({{"path", path}})); }

 private:
  Status append(const nlohmann::json& line) {
    std::ofstream out(m_file, std::ios::app);
    out << line.dump() << "\n";
    // Flushing before the test brings a failed write to light here, not unnoticed in the
    // destructor. A file that could not be opened fails the same test.
    out.flush();
    if (!out) return host_error("cannot write the opener log " + m_file);
    return ok_status();
  }
  std::string m_file;
};
#endif

}  // namespace

std::unique_ptr<Opener> create_opener() {
#ifdef QUILLARY_TEST_HOOKS
  // An empty variable counts as unset and leaves the real opener in place.
  if (const char* log = std::getenv("QUILLARY_TEST_OPENER_LOG"); log && *log)
    return std::make_unique<LoggingOpener>(log);
#endif
  return std::make_unique<GioOpener>();
}

}  // namespace quillary::platform
