/*
 * Wraps the base class's read, write, fsync and renameat so that each adds its duration to a
 * per-thread sum. Callers read and reset the sums through thread_io_times(), which needs no lock
 * because each thread has its own.
 */
#include "platform/linux/timed_posix_calls.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>

namespace quillary::platform {
namespace {

/// Adds the time `call` takes to `sum`, keeping the call's errno.
template <typename Call>
auto timed(double& sum, Call call) {
  const auto start = std::chrono::steady_clock::now();
  auto result = call();
  // Saved at once, before the clock and the addition can disturb it.
  const int error_number = errno;
  sum += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  errno = error_number;
  return result;
}

}  // namespace

IoTimes& thread_io_times() {
  static thread_local IoTimes times;
  return times;
}

ssize_t TimedPosixCalls::read(int fd, void* buffer, size_t size) {
  return timed(thread_io_times().read_ms, [&] { return PosixCalls::read(fd, buffer, size); });
}

ssize_t TimedPosixCalls::write(int fd, const void* bytes, size_t size) {
  return timed(thread_io_times().write_ms, [&] { return PosixCalls::write(fd, bytes, size); });
}

int TimedPosixCalls::fsync(int fd) {
  struct stat info {};
  // Done before timing starts, so fstat is not counted. If it fails, the time goes to the file
  // sum.
  const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
  auto& times = thread_io_times();
  return timed(folder ? times.folder_fsync_ms : times.fsync_ms, [&] { return PosixCalls::fsync(fd); });
}

int TimedPosixCalls::renameat(int from_dir, const char* from, int to_dir, const char* to) {
  return timed(thread_io_times().rename_ms, [&] { return PosixCalls::renameat(from_dir, from, to_dir, to); });
}

}  // namespace quillary::platform
