// The file operations on POSIX calls. Replacing writes go through a temporary
// file and rename(2); recursive removal walks the tree with the *at() calls on
// folder descriptors, so a link met on the way is unlinked, never followed.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <glib.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/file_system.h"
#include "platform/linux/gobject_ptr.h"
#include "platform/paths.h"

namespace quillary::platform {
namespace {

HostError failure(const char* action, const std::string& path, int error_number) {
  return host_error(std::string(action) + " " + path + ": " + system_error_text(error_number));
}

/// Closes a descriptor on scope exit.
class Fd {
 public:
  explicit Fd(int fd = -1) : m_fd(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return m_fd; }
  explicit operator bool() const { return m_fd >= 0; }
  /// Close now and report close(2)'s own failure (a delayed write error shows here).
  int close_checked() {
    const int fd = m_fd;
    m_fd = -1;
    return fd >= 0 ? ::close(fd) : 0;
  }
  void reset(int fd = -1) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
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

std::string random_suffix() {
  static thread_local std::mt19937_64 generator{std::random_device{}()};
  const char* digits = "0123456789abcdef";
  std::string suffix;
  auto bits = generator();
  for (int i = 0; i < 12; ++i, bits >>= 4) suffix += digits[bits & 0xf];
  return suffix;
}

bool write_all(int fd, const std::string& bytes, int& error_number) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      error_number = errno;
      return false;
    }
    written += static_cast<std::size_t>(n);
  }
  return true;
}

/// Remove `name` inside the folder `dir_fd`, descending into folders (not links).
int remove_entry(int dir_fd, const char* name) {
  struct stat info {};
  if (fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return errno;
  if (!S_ISDIR(info.st_mode)) return unlinkat(dir_fd, name, 0) == 0 ? 0 : errno;
  const int fd = openat(dir_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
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
  return unlinkat(dir_fd, name, AT_REMOVEDIR) == 0 ? 0 : errno;
}

}  // namespace

Result<std::string> read_file_bytes(const std::string& path) {
  if (!is_valid_path(path)) return invalid_path(path);
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd) return failure("cannot open", path, errno);
  struct stat info {};
  if (fstat(fd.get(), &info) == 0 && S_ISDIR(info.st_mode)) return failure("cannot read", path, EISDIR);
  std::string bytes;
  if (info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return failure("cannot read", path, errno);
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<std::size_t>(n));
  }
  return bytes;
}

Status write_file_atomic(const std::string& requested, const std::string& bytes) {
  if (!is_valid_path(requested)) return invalid_path(requested);
  std::string path = trim_trailing_separators(requested);

  // Write through a link to its target, as a plain write would, instead of
  // replacing the link with a file.
  struct stat info {};
  bool existed = lstat(path.c_str(), &info) == 0;
  if (existed && S_ISLNK(info.st_mode)) {
    gtk::GCharPtr resolved(realpath(path.c_str(), nullptr));
    if (resolved) {
      path = resolved.get();
      existed = stat(path.c_str(), &info) == 0;
    } else {
      existed = false;  // a dangling link: the file is created beside it under the link's name
    }
  }
  if (existed && S_ISDIR(info.st_mode)) return failure("cannot write", requested, EISDIR);

  const std::string folder = parent_of(path);
  const std::string base = base_of(path);
  std::string temp;
  Fd fd;
  for (int attempt = 0; attempt < 16 && !fd; ++attempt) {
    temp = folder + "/." + base + "." + random_suffix() + ".tmp";
    // 0666 under the umask: the mode a new file would have had.
    fd.reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd && errno != EEXIST) return failure("cannot write", requested, errno);
  }
  if (!fd) return failure("cannot write", requested, EEXIST);

  auto abandon = [&](int error_number) {
    fd.reset();
    ::unlink(temp.c_str());
    return failure("cannot write", requested, error_number);
  };
  if (existed) {
    // Keep the replaced file's permission bits (and its owners where we may).
    if (fchmod(fd.get(), info.st_mode & 07777) != 0) return abandon(errno);
    if (fchown(fd.get(), info.st_uid, info.st_gid) != 0) { /* not ours to give away: keep our own */ }
  }
  int error_number = 0;
  if (!write_all(fd.get(), bytes, error_number)) return abandon(error_number);
  if (fsync(fd.get()) != 0) return abandon(errno);
  if (fd.close_checked() != 0) return abandon(errno);
  if (::rename(temp.c_str(), path.c_str()) != 0) return abandon(errno);
  // Make the rename itself durable; a failure here no longer risks the data.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir) fsync(dir.get());
  return ok_status();
}

Result<std::vector<DirEntry>> list_dir(const std::string& path) {
  if (!is_valid_path(path)) return invalid_path(path);
  DirPtr dir(opendir(path.c_str()));
  if (!dir) return failure("cannot read the folder", path, errno);
  std::vector<DirEntry> entries;
  errno = 0;
  while (const dirent* entry = readdir(dir.get())) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    bool is_directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat info {};
      is_directory = fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back(DirEntry{entry->d_name, is_directory});
    errno = 0;
  }
  if (errno != 0) return failure("cannot read the folder", path, errno);
  return entries;
}

Result<bool> path_exists(const std::string& path) {
  if (!is_valid_path(path)) return invalid_path(path);
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) return true;
  if (errno == ENOENT) return false;
  return failure("cannot check", path, errno);
}

Status make_dir(const std::string& path, bool recursive) {
  if (!is_valid_path(path)) return invalid_path(path);
  if (recursive) {
    if (g_mkdir_with_parents(path.c_str(), 0777) != 0) return failure("cannot create the folder", path, errno);
    return ok_status();
  }
  if (::mkdir(path.c_str(), 0777) != 0) return failure("cannot create the folder", path, errno);
  return ok_status();
}

Status remove_path(const std::string& requested, bool recursive) {
  if (!is_valid_path(requested)) return invalid_path(requested);
  const std::string path = trim_trailing_separators(requested);
  const std::string base = base_of(path);
  if (path == "/" || base == "." || base == "..") return failure("cannot remove", requested, EINVAL);
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return failure("cannot remove", requested, errno);
  if (!S_ISDIR(info.st_mode)) {
    if (::unlink(path.c_str()) != 0) return failure("cannot remove", requested, errno);
    return ok_status();
  }
  if (!recursive) {
    if (::rmdir(path.c_str()) != 0) return failure("cannot remove", requested, errno);
    return ok_status();
  }
  Fd parent(::open(parent_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!parent) return failure("cannot remove", requested, errno);
  if (const int error_number = remove_entry(parent.get(), base.c_str()); error_number != 0)
    return failure("cannot remove", requested, error_number);
  return ok_status();
}

}  // namespace quillary::platform
