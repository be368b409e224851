// The file operations on POSIX calls. Replacing writes and copies go through a
// temporary file in the target's folder, fsync(2) and rename(2), all relative to
// a descriptor of that folder; recursive removal walks the tree with the *at()
// calls on folder descriptors, so a link met on the way is unlinked, never followed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "platform/linux/gobject_ptr.h"
#include "platform/linux/posix_calls.h"
#include "platform/paths.h"

namespace quillary::platform {

int PosixCalls::openat(int dir_fd, const char* path, int flags, mode_t mode) {
  return ::openat(dir_fd, path, flags, mode);
}
ssize_t PosixCalls::read(int fd, void* buffer, size_t size) { return ::read(fd, buffer, size); }
ssize_t PosixCalls::write(int fd, const void* bytes, size_t size) { return ::write(fd, bytes, size); }
int PosixCalls::fsync(int fd) { return ::fsync(fd); }
int PosixCalls::close(int fd) { return ::close(fd); }
int PosixCalls::renameat(int from_dir, const char* from, int to_dir, const char* to) {
  return ::renameat(from_dir, from, to_dir, to);
}
int PosixCalls::unlinkat(int dir_fd, const char* path, int flags) { return ::unlinkat(dir_fd, path, flags); }
int PosixCalls::fstatat(int dir_fd, const char* path, struct stat* info, int flags) {
  return ::fstatat(dir_fd, path, info, flags);
}
int PosixCalls::fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
int PosixCalls::fchown(int fd, uid_t owner, gid_t group) { return ::fchown(fd, owner, group); }

namespace {

HostError failure(const char* action, const std::string& path, int error_number) {
  return host_error(std::string(action) + " " + path + ": " + system_error_text(error_number));
}

/// Closes a descriptor on scope exit.
class Fd {
 public:
  Fd(PosixCalls& calls, int fd = -1) : m_calls(calls), m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  /// Close now and report close(2)'s own failure (a delayed write error shows here).
  int close_checked() {
    const int fd = std::exchange(m_fd, -1);
    return fd >= 0 ? m_calls.close(fd) : 0;
  }
  void reset(int fd = -1) {
    if (m_fd >= 0) m_calls.close(m_fd);
    m_fd = fd;
  }

 private:
  PosixCalls& m_calls;
  int m_fd;
};

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

/// A path with an embedded zero byte would be cut short by the system calls.
bool is_valid_path(const std::string& path) { return !path.empty() && path.find('\0') == std::string::npos; }

HostError invalid_path(const std::string& path) {
  return host_error(path.empty() ? "the path is empty" : "the path contains a zero byte");
}

/// The path without trailing separators ("/" stays "/").
std::string trim_trailing_separators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

std::string parent_of(const std::string& path) {
  gtk::GCharPtr dir(g_path_get_dirname(path.c_str()));
  return dir.get();
}

std::string base_of(const std::string& path) {
  gtk::GCharPtr base(g_path_get_basename(path.c_str()));
  return base.get();
}

constexpr std::size_t kSuffixDigits = 12;

std::string random_suffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  const char* digits = "0123456789abcdef";
  std::string suffix;
  auto bits = generator();
  for (std::size_t i = 0; i < kSuffixDigits; ++i, bits >>= 4) suffix += digits[bits & 0xf];
  return suffix;
}

/// ".<name>.<12 lower-case hex digits>.tmp": the temporary files our writes make.
bool is_temp_name(const std::string& name) {
  const std::size_t tail = 1 + kSuffixDigits + 4;  // ".<hex>.tmp"
  if (name.size() < 2 + tail || name[0] != '.' || name.compare(name.size() - 4, 4, ".tmp") != 0) return false;
  const std::size_t dot = name.size() - tail;
  if (name[dot] != '.') return false;
  for (std::size_t i = dot + 1; i < dot + 1 + kSuffixDigits; ++i)
    if (!g_ascii_isxdigit(name[i]) || g_ascii_isupper(name[i])) return false;
  return true;
}

bool is_bare_name(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

/// Remove `name` inside the folder `dir_fd`, descending into folders (not links).
int remove_entry(int dir_fd, const char* name) {
  struct stat info {};
  if (::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return ::unlinkat(dir_fd, name, 0) == 0 ? 0 : errno;
  const int fd = ::openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno;
  DirPtr dir(fdopendir(fd));
  if (!dir) {
    const int error_number = errno;
    ::close(fd);
    return error_number;
  }
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    if (const int error_number = remove_entry(dirfd(dir.get()), entry->d_name); error_number != 0)
      return error_number;
    errno = 0;
  }
  if (errno != 0) return errno;
  dir.reset();
  return ::unlinkat(dir_fd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

/// The open lock file; closing it releases the lock.
struct HeldLock final : FileLock {
  explicit HeldLock(int descriptor) : fd(descriptor) {}
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;
  ~HeldLock() override {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

class PosixFileSystem final : public FileSystem {
 public:
  PosixFileSystem(std::shared_ptr<PosixCalls> calls, std::chrono::system_clock::time_point started)
      : m_calls(std::move(calls)), m_started(started) {}

  Result<std::string> read_file(const std::string& path) override {
    if (!is_valid_path(path)) return invalid_path(path);
    Fd fd(*m_calls, m_calls->openat(AT_FDCWD, path.c_str(), O_RDONLY | O_CLOEXEC, 0));
    if (!fd) return failure("cannot open", path, errno);
    return read_all(fd, path);
  }

  Result<std::string> read_file_in(const std::string& folder, const std::string& name) override {
    if (!is_valid_path(folder)) return invalid_path(folder);
    const std::string shown = folder + "/" + name;
    if (!is_bare_name(name)) return failure("cannot open", shown, EINVAL);
    Fd dir(*m_calls, m_calls->openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!dir) return failure("cannot open", folder, errno);
    Fd fd(*m_calls, m_calls->openat(dir.get(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0));
    if (!fd) {
      if (errno == ELOOP) return link_refusal("read", shown);
      return failure("cannot open", shown, errno);
    }
    return read_all(fd, shown);
  }

  Status write_file(const std::string& requested, const std::string& bytes) override {
    if (!is_valid_path(requested)) return invalid_path(requested);
    auto target = resolve_write_target(requested);
    if (!target) return target.error();
    return replace(target->first, target->second, requested, true, nullptr, write_bytes(bytes));
  }

  Status write_file_in(const std::string& folder, const std::string& name, const std::string& bytes) override {
    if (!is_valid_path(folder)) return invalid_path(folder);
    const std::string shown = folder + "/" + name;
    if (!is_bare_name(name)) return failure("cannot write", shown, EINVAL);
    return replace(folder, name, shown, false, nullptr, write_bytes(bytes));
  }

  Status copy_file(const std::string& from, const std::string& requested) override {
    if (!is_valid_path(from)) return invalid_path(from);
    if (!is_valid_path(requested)) return invalid_path(requested);
    Fd source(*m_calls, m_calls->openat(AT_FDCWD, from.c_str(), O_RDONLY | O_CLOEXEC, 0));
    if (!source) return failure("cannot copy", from, errno);
    struct stat info {};
    if (m_calls->fstatat(source.get(), "", &info, AT_EMPTY_PATH) != 0) return failure("cannot copy", from, errno);
    if (!S_ISREG(info.st_mode)) return failure("cannot copy", from, S_ISDIR(info.st_mode) ? EISDIR : EINVAL);
    auto target = resolve_write_target(requested);
    if (!target) return target.error();
    const mode_t mode = info.st_mode & 07777;
    const int source_fd = source.get();
    auto fill = [this, source_fd](int fd) -> int {
      char buffer[64 * 1024];
      for (;;) {
        const ssize_t n = m_calls->read(source_fd, buffer, sizeof buffer);
        if (n < 0) {
          if (errno == EINTR) continue;
          return errno;
        }
        if (n == 0) return 0;
        if (const int error_number = write_all(fd, buffer, static_cast<std::size_t>(n)); error_number != 0)
          return error_number;
      }
    };
    return replace(target->first, target->second, requested, true, &mode, fill);
  }

  Status rename(const std::string& from, const std::string& to) override {
    if (!is_valid_path(from)) return invalid_path(from);
    if (!is_valid_path(to)) return invalid_path(to);
    if (m_calls->renameat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str()) != 0)
      return host_error("cannot rename " + from + " to " + to + ": " + system_error_text(errno));
    // Make the rename itself durable; a failure here no longer risks the data.
    const std::string to_folder = parent_of(trim_trailing_separators(to));
    const std::string from_folder = parent_of(trim_trailing_separators(from));
    sync_folder(to_folder);
    if (from_folder != to_folder) sync_folder(from_folder);
    return ok_status();
  }

  Result<std::vector<DirEntry>> list_dir(const std::string& path) override {
    if (!is_valid_path(path)) return invalid_path(path);
    DirPtr dir(opendir(path.c_str()));
    if (!dir) return failure("cannot read the folder", path, errno);
    std::vector<DirEntry> entries;
    errno = 0;
    while (const dirent* entry = readdir(dir.get())) {
      if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
      bool is_directory = entry->d_type == DT_DIR;
      bool is_symlink = entry->d_type == DT_LNK;
      if (entry->d_type == DT_UNKNOWN) {
        struct stat info {};
        if (::fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0) {
          is_directory = S_ISDIR(info.st_mode);
          is_symlink = S_ISLNK(info.st_mode);
        }
      }
      entries.push_back(DirEntry{entry->d_name, is_directory, is_symlink});
      errno = 0;
    }
    if (errno != 0) return failure("cannot read the folder", path, errno);
    return entries;
  }

  Result<bool> exists(const std::string& path) override {
    if (!is_valid_path(path)) return invalid_path(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return true;
    // Below a file nothing can be: as missing as a name that is not there.
    if (errno == ENOENT || errno == ENOTDIR) return false;
    return failure("cannot check", path, errno);
  }

  Result<EntryKind> entry_kind(const std::string& requested) override {
    if (!is_valid_path(requested)) return invalid_path(requested);
    const std::string path = trim_trailing_separators(requested);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno == ENOENT || errno == ENOTDIR) return EntryKind::missing;
      return failure("cannot check", requested, errno);
    }
    if (S_ISLNK(info.st_mode)) return EntryKind::symlink;
    if (S_ISDIR(info.st_mode)) return EntryKind::directory;
    if (S_ISREG(info.st_mode)) return EntryKind::file;
    return EntryKind::other;
  }

  Result<std::unique_ptr<FileLock>> lock_file(const std::string& path) override {
    if (!is_valid_path(path)) return invalid_path(path);
    auto lock = std::make_unique<HeldLock>(
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0666));
    if (lock->fd < 0) {
      if (errno == ELOOP) return link_refusal("lock", path);
      return failure("cannot lock", path, errno);
    }
    struct stat info {};
    if (::fstat(lock->fd, &info) != 0) return failure("cannot lock", path, errno);
    if (!S_ISREG(info.st_mode)) return failure("cannot lock", path, EINVAL);
    while (::flock(lock->fd, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EINTR) continue;
      if (errno == EWOULDBLOCK) return host_error("cannot lock " + path + ": another program holds it");
      return failure("cannot lock", path, errno);
    }
    return std::unique_ptr<FileLock>(std::move(lock));
  }

  Status make_dir(const std::string& path, bool recursive) override {
    if (!is_valid_path(path)) return invalid_path(path);
    const int result = recursive ? g_mkdir_with_parents(path.c_str(), 0777) : ::mkdir(path.c_str(), 0777);
    if (result != 0) return failure("cannot create the folder", path, errno);
    return ok_status();
  }

  Status remove(const std::string& requested, bool recursive, bool parent_link_refused) override {
    if (!is_valid_path(requested)) return invalid_path(requested);
    const std::string path = trim_trailing_separators(requested);
    const std::string base = base_of(path);
    if (path == "/" || base == "." || base == "..") return failure("cannot remove", requested, EINVAL);
    if (parent_link_refused) return remove_inside_parent(requested, path, base, recursive);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return failure("cannot remove", requested, errno);
    if (!S_ISDIR(info.st_mode)) {
      if (::unlink(path.c_str()) != 0) return failure("cannot remove", requested, errno);
      return ok_status();
    }
    if (!recursive) {
      if (::rmdir(path.c_str()) != 0) return failure("cannot remove", requested, errno);
      return ok_status();
    }
    // Nor through a link as the folder holding it: a linked backup folder is never emptied.
    return remove_inside_parent(requested, path, base, true);
  }

 private:
  /// Removes `base` from the folder that holds `path`, opened without following a link there, so
  /// a folder swapped for a link after the page checked it is never gone through.
  Status remove_inside_parent(const std::string& requested, const std::string& path, const std::string& base,
                              bool recursive) {
    Fd parent(*m_calls, ::open(parent_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!parent) {
      if (errno == ELOOP || errno == ENOTDIR)
        return host_error("cannot remove " + requested +
                          ": the folder holding it is a symbolic link, which this removal never goes through");
      return failure("cannot remove", requested, errno);
    }
    if (recursive) {
      if (const int error_number = remove_entry(parent.get(), base.c_str()); error_number != 0)
        return failure("cannot remove", requested, error_number);
      return ok_status();
    }
    struct stat info {};
    if (::fstatat(parent.get(), base.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
      return failure("cannot remove", requested, errno);
    if (::unlinkat(parent.get(), base.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) != 0)
      return failure("cannot remove", requested, errno);
    return ok_status();
  }

  /// Writes the new content into the temporary file; answers 0 or an errno value.
  using Fill = std::function<int(int fd)>;

  static HostError link_refusal(const char* action, const std::string& shown) {
    return host_error("cannot " + std::string(action) + " " + shown +
                      ": it is a symbolic link, which is not followed inside this folder");
  }

  Fill write_bytes(const std::string& bytes) {
    return [this, &bytes](int fd) { return write_all(fd, bytes.data(), bytes.size()); };
  }

  int write_all(int fd, const char* bytes, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
      const ssize_t n = m_calls->write(fd, bytes + written, size - written);
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno;
      }
      written += static_cast<std::size_t>(n);
    }
    return 0;
  }

  Result<std::string> read_all(Fd& fd, const std::string& shown) {
    struct stat info {};
    if (m_calls->fstatat(fd.get(), "", &info, AT_EMPTY_PATH) == 0 && S_ISDIR(info.st_mode))
      return failure("cannot read", shown, EISDIR);
    std::string bytes;
    if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
      const ssize_t n = m_calls->read(fd.get(), buffer, sizeof buffer);
      if (n < 0) {
        if (errno == EINTR) continue;
        return failure("cannot read", shown, errno);
      }
      if (n == 0) break;
      bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return bytes;
  }

  /// Folder and name that a write of `requested` replaces: a link there is
  /// written through, to its target, as a plain write would, instead of being
  /// replaced with a file. A dangling link is replaced by the file.
  Result<std::pair<std::string, std::string>> resolve_write_target(const std::string& requested) {
    std::string path = trim_trailing_separators(requested);
    struct stat info {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
      gtk::GCharPtr resolved(realpath(path.c_str(), nullptr));
      if (resolved) path = resolved.get();
    }
    return std::make_pair(parent_of(path), base_of(path));
  }

  void sync_folder(const std::string& folder) {
    Fd dir(*m_calls, m_calls->openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (dir) m_calls->fsync(dir.get());
  }

  /// Create or replace `name` in `folder` with what `fill` writes, through a
  /// temporary file. With `through_links` off a link at `name` is refused.
  /// `new_mode` gives the permission bits of a new file (else 0666 under the umask).
  Status replace(const std::string& folder, const std::string& name, const std::string& shown, bool through_links,
                 const mode_t* new_mode, const Fill& fill) {
    Fd dir(*m_calls, m_calls->openat(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    // A folder we may write into but not list still takes the file (without the folder's flush).
    if (!dir && errno == EACCES)
      dir.reset(m_calls->openat(AT_FDCWD, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0));
    if (!dir) return failure("cannot write", shown, errno);

    struct stat info {};
    const bool existed = m_calls->fstatat(dir.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    if (existed && S_ISLNK(info.st_mode) && !through_links) return link_refusal("write", shown);
    if (existed && S_ISDIR(info.st_mode)) return failure("cannot write", shown, EISDIR);
    const bool keep_mode = existed && S_ISREG(info.st_mode);

    sweep_stale_temps(dir.get());

    std::string temp;
    Fd fd(*m_calls);
    for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
      temp = "." + name + "." + random_suffix() + ".tmp";
      fd.reset(m_calls->openat(dir.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
      if (!fd && errno != EEXIST) return failure("cannot write", shown, errno);
    }
    if (!fd) return failure("cannot write", shown, EEXIST);

    auto abandon = [&](int error_number) {
      fd.reset();
      m_calls->unlinkat(dir.get(), temp.c_str(), 0);
      return failure("cannot write", shown, error_number);
    };
    if (keep_mode) {
      // Keep the replaced file's permission bits (and its owners where we may).
      if (m_calls->fchmod(fd.get(), info.st_mode & 07777) != 0) return abandon(errno);
      if (m_calls->fchown(fd.get(), info.st_uid, info.st_gid) != 0) { /* not ours to give away: keep our own */ }
    } else if (new_mode && m_calls->fchmod(fd.get(), *new_mode) != 0) {
      return abandon(errno);
    }
    if (const int error_number = fill(fd.get()); error_number != 0) return abandon(error_number);
    if (m_calls->fsync(fd.get()) != 0) return abandon(errno);
    if (fd.close_checked() != 0) return abandon(errno);
    if (m_calls->renameat(dir.get(), temp.c_str(), dir.get(), name.c_str()) != 0) return abandon(errno);
    // Make the rename itself durable; a failure here no longer risks the data.
    m_calls->fsync(dir.get());
    return ok_status();
  }

  /// The first write into a folder removes the temporary files of writes that
  /// an earlier run left unfinished: only names of our own pattern, only
  /// regular files, only those last changed before this run began.
  void sweep_stale_temps(int dir_fd) {
    struct stat folder {};
    if (::fstat(dir_fd, &folder) != 0) return;
    {
      std::lock_guard<std::mutex> lock(m_swept_mutex);
      if (!m_swept.insert({folder.st_dev, folder.st_ino}).second) return;
    }
    const int listing = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return;
    DirPtr dir(fdopendir(listing));
    if (!dir) {
      ::close(listing);
      return;
    }
    // File times come from a coarse clock; a margin keeps a write that began
    // just as this run started from counting as an earlier run's.
    const auto before = m_started - std::chrono::seconds(2);
    std::vector<std::string> stale;
    while (const dirent* entry = readdir(dir.get())) {
      if (!is_temp_name(entry->d_name)) continue;
      struct stat info {};
      if (::fstatat(dir_fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
      const auto changed = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
          std::chrono::seconds(info.st_mtim.tv_sec) + std::chrono::nanoseconds(info.st_mtim.tv_nsec)));
      if (changed < before) stale.emplace_back(entry->d_name);
    }
    dir.reset();
    for (const auto& name : stale) m_calls->unlinkat(dir_fd, name.c_str(), 0);
  }

  std::shared_ptr<PosixCalls> m_calls;
  std::chrono::system_clock::time_point m_started;
  std::mutex m_swept_mutex;
  std::set<std::pair<dev_t, ino_t>> m_swept;  // folders already swept in this run
};

}  // namespace

std::shared_ptr<FileSystem> create_posix_file_system(std::shared_ptr<PosixCalls> calls,
                                                     std::chrono::system_clock::time_point started) {
  return std::make_shared<PosixFileSystem>(std::move(calls), started);
}

std::shared_ptr<FileSystem> create_file_system() {
  return create_posix_file_system(std::make_shared<PosixCalls>(), std::chrono::system_clock::now());
}

}  // namespace quillary::platform
