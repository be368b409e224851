// The system calls the POSIX file system is built on, behind an interface so
// tests can make any single write, fsync or rename fail (or stop the program
// there, as a crash would) without relying on permission bits, which root ignores.
// Each call returns what the system call returns and leaves errno set.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <memory>

#include "platform/file_system.h"

namespace quillary::platform {

class PosixCalls {
 public:
  virtual ~PosixCalls() = default;
  virtual int openat(int dir_fd, const char* path, int flags, mode_t mode);
  virtual ssize_t read(int fd, void* buffer, size_t size);
  virtual ssize_t write(int fd, const void* bytes, size_t size);
  virtual int fsync(int fd);
  virtual int close(int fd);
  virtual int renameat(int from_dir, const char* from, int to_dir, const char* to);
  virtual int unlinkat(int dir_fd, const char* path, int flags);
  virtual int fstatat(int dir_fd, const char* path, struct stat* info, int flags);
  virtual int fchmod(int fd, mode_t mode);
  virtual int fchown(int fd, uid_t owner, gid_t group);
};

/// The file system on `calls`. Leftover temporary files modified before
/// `started` count as an earlier run's and are swept.
std::shared_ptr<FileSystem> create_posix_file_system(std::shared_ptr<PosixCalls> calls,
                                                     std::chrono::system_clock::time_point started);

}  // namespace quillary::platform
