// Blocking file operations for the file service. Each call may take long (a slow
// disk, a network mount), so the service runs them on its worker threads, never
// on the main thread. Errors carry the system's description and the path.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/result.h"

namespace quillary::platform {

struct DirEntry {
  std::string name;
  bool is_directory = false;  // the entry itself; a link to a folder is not a folder
  bool is_symlink = false;    // the entry itself is a symbolic link
};

/// What a path names, the last component not followed.
enum class EntryKind { missing, file, directory, symlink, other };

/// An exclusive advisory lock (flock(2)) held on an open lock file; released
/// when the object goes, and by the system when the process ends.
class FileLock {
 public:
  virtual ~FileLock() = default;
};

/// The file operations the page's file service needs. Replacing writes are
/// atomic and durable: the new bytes go to a temporary file beside the target,
/// are flushed to disk and renamed over it, and the folder is flushed after the
/// rename, so a crash leaves the old file or the new one, never a mix. A failed
/// write leaves the old file as it was and removes its temporary file.
class FileSystem {
 public:
  virtual ~FileSystem() = default;

  /// The whole content of a file.
  virtual Result<std::string> read_file(const std::string& path) = 0;
  /// The file `name` directly inside `folder`; a link at `name` is refused, not followed.
  virtual Result<std::string> read_file_in(const std::string& folder, const std::string& name) = 0;

  /// Create or replace `path` with `bytes`; the replaced file keeps its
  /// permission bits. A symbolic link at `path` is written through.
  virtual Status write_file(const std::string& path, const std::string& bytes) = 0;
  /// Create or replace `name` directly inside `folder`; a link at `name` is
  /// refused, never written through.
  virtual Status write_file_in(const std::string& folder, const std::string& name, const std::string& bytes) = 0;

  /// Create or replace the file `to` with a copy of the file `from`, as atomically
  /// as write_file: a crash never leaves a partial copy at `to`.
  virtual Status copy_file(const std::string& from, const std::string& to) = 0;
  /// Rename `from` to `to` (replacing a file at `to`), then flush both folders.
  virtual Status rename(const std::string& from, const std::string& to) = 0;

  virtual Result<std::vector<DirEntry>> list_dir(const std::string& path) = 0;
  /// True when something exists at `path`, false when nothing does (also when
  /// a file stands in the middle of the path); any other failure to find out
  /// (no access, an I/O error) is an error.
  virtual Result<bool> exists(const std::string& path) = 0;
  /// What `path` itself is, a symbolic link at its end not followed; `missing`
  /// as for exists.
  virtual Result<EntryKind> entry_kind(const std::string& path) = 0;
  /// Opens (creating it when missing, never through a link) the lock file
  /// `path` and takes its exclusive lock without waiting; fails when another
  /// holder has it.
  virtual Result<std::unique_ptr<FileLock>> lock_file(const std::string& path) = 0;
  virtual Status make_dir(const std::string& path, bool recursive) = 0;
  /// Remove a file, a link or an empty folder; with `recursive` also a folder with
  /// its contents. Symbolic links are removed themselves and never followed; a
  /// recursive removal, and any with `parent_link_refused`, is refused when the
  /// folder holding `path` is a link.
  virtual Status remove(const std::string& path, bool recursive, bool parent_link_refused) = 0;
};

/// The system's file system. Temporary files that an interrupted write of an
/// earlier run left behind (".<name>.<12 hex digits>.tmp", older than this
/// object) are removed from a folder the first time we write into it.
std::shared_ptr<FileSystem> create_file_system();

}  // namespace quillary::platform
