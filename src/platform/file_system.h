// Blocking file operations for the file service. Each call may take long (a slow
// disk, a network mount), so the service runs them on its worker threads, never
// on the main thread. Errors carry the system's description and the path.
#pragma once

#include <string>
#include <vector>

#include "platform/result.h"

namespace quillary::platform {

struct DirEntry {
  std::string name;
  bool is_directory = false;  // the entry itself; a link to a folder is not a folder
};

/// The whole content of a file.
Result<std::string> read_file_bytes(const std::string& path);

/// Create or replace `path` with `bytes`, atomically: the bytes go to a temporary
/// file in the same folder, are flushed to disk and then renamed over the target,
/// which keeps its permission bits. On failure the old file is left as it was and
/// the temporary file is removed. A symbolic link at `path` is written through.
Status write_file_atomic(const std::string& path, const std::string& bytes);

Result<std::vector<DirEntry>> list_dir(const std::string& path);

/// True when something exists at `path`, false when nothing does; any other
/// failure to find out (no access, an I/O error, a file in the middle of the
/// path) is an error.
Result<bool> path_exists(const std::string& path);

Status make_dir(const std::string& path, bool recursive);

/// Remove a file, a link or an empty folder; with `recursive` also a folder with
/// its contents. Symbolic links are removed themselves and never followed.
Status remove_path(const std::string& path, bool recursive);

}  // namespace quillary::platform
