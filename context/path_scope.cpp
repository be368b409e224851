/*
 * Decides whether scope entries cover a file path and which spelling of it to use afterwards.
 * path_allowed tries the deny list before the allow list and passes each pattern to match, which
 * hands folder patterns to canonical_child_of. That function resolves both folder and path on
 * disk, so its answer reflects the file system at the time of the call.
 */
#include "path_scope.h"

#include <glib.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>

#include "platform/linux/gobject_ptr.h"

namespace quillary::context {
namespace {

std::optional<std::string> real_path(const std::string& path) {
  // With a null buffer realpath allocates the result with malloc, hence std::free as the deleter.
  platform::gtk::CPtr<char, std::free> resolved(::realpath(path.c_str(), nullptr));
  if (!resolved) return std::nullopt;
  return std::string(resolved.get());
}

std::string dirname_of(const std::string& path) {
  platform::gtk::GCharPtr dir(g_path_get_dirname(path.c_str()));
  return dir.get();
}

/// The entry `path` in canonical form: resolved whole when it exists (a symbolic
/// link is followed to its target), else its resolved parent plus its name.
std::optional<std::string> canonical_entry(const std::string& path) {
  // An embedded NUL would end the C string early, and the system calls would then examine a
  // different path from the one in the string.
  if (path.empty() || path.find('\0') != std::string::npos || !g_path_is_absolute(path.c_str()))
    return std::nullopt;
  struct stat info {};
  // lstat also succeeds on a dangling link. real_path then fails, so such a link is refused
  // instead of being taken for a new file.
  if (::lstat(path.c_str(), &info) == 0) return real_path(path);
  if (errno != ENOENT || path.back() == '/') return std::nullopt;
  platform::gtk::GCharPtr name(g_path_get_basename(path.c_str()));
  const std::string base = name.get();
  // The name is appended unresolved, so "." and ".." must not get through here.
  if (base.empty() || base == "." || base == ".." || base == "/") return std::nullopt;
  auto parent = real_path(dirname_of(path));
  if (!parent) return std::nullopt;
  return *parent == "/" ? "/" + base : *parent + "/" + base;
}

/// Matches one pattern; the path to use when it covers `path`.
std::optional<std::string> match(const std::string& pattern, const std::string& path, const PathVariables& variables) {
  if (pattern == "**") return path;
  const std::string suffix = "/*";
  if (pattern.size() <= suffix.size() || pattern.compare(pattern.size() - suffix.size(), suffix.size(), suffix) != 0)
    return std::nullopt;
  std::string folder = pattern.substr(0, pattern.size() - suffix.size());
  const std::string variable = "$DOWNLOAD";
  if (folder.compare(0, variable.size(), variable) == 0) {
    if (variables.download.empty()) return std::nullopt;
    folder = variables.download + folder.substr(variable.size());
  }
  return canonical_child_of(folder, path);
}

}  // namespace

std::optional<std::string> canonical_child_of(const std::string& folder, const std::string& path) {
  if (!g_path_is_absolute(folder.c_str())) return std::nullopt;
  const auto canonical_folder = real_path(folder);
  const auto entry = canonical_entry(path);
  if (!canonical_folder || !entry || *entry == *canonical_folder) return std::nullopt;
  // Requiring equal parents admits one level only: for folder /d, the entry /d/a.txt passes, but
  // /d/sub/a.txt has parent /d/sub and fails.
  if (dirname_of(*entry) != *canonical_folder) return std::nullopt;
  return entry;
}

std::optional<std::string> path_allowed(const ScopeLists& scope, const std::string& path,
                                        const PathVariables& variables) {
  auto first_match = [&](const std::vector<nlohmann::json>& entries) -> std::optional<std::string> {
    for (const auto& entry : entries) {
      if (!entry.is_object() || !entry.contains("path") || !entry["path"].is_string()) continue;
      if (auto use = match(entry["path"].get<std::string>(), path, variables)) return use;
    }
    return std::nullopt;
  };
  // A deny match wins whatever the allow list holds.
  if (first_match(scope.deny)) return std::nullopt;
  return first_match(scope.allow);
}

}  // namespace quillary::context
