/*
 * Answers questions about the user's folders, the working directory and system error texts through
 * GLib, returning each text as a string of its own.
 */
#include <glib.h>

#include <cstring>

#include "platform/linux/gobject_ptr.h"
#include "platform/paths.h"

namespace quillary::platform {

std::string user_data_dir() { return g_get_user_data_dir(); }
std::string user_cache_dir() { return g_get_user_cache_dir(); }

Result<std::string> downloads_dir() {
  const char* dir = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  if (dir && *dir) return std::string(dir);
  // Without a user-dirs setting the Downloads folder is the conventional one in HOME.
  const char* home = g_get_home_dir();
  if (!home || !*home) return host_error("the Downloads folder cannot be found");
  gtk::GCharPtr path(g_build_filename(home, "Downloads", nullptr));
  return std::string(path.get());
}

// Returns an empty string when the folder's name is not valid UTF-8, so callers must treat empty
// as unknown.
std::string current_dir() {
  gtk::GCharPtr dir(g_get_current_dir());
  if (!dir || !g_utf8_validate(dir.get(), -1, nullptr)) return "";
  return dir.get();
}

std::string system_error_text(int error_number) { return g_strerror(error_number); }

}  // namespace quillary::platform
