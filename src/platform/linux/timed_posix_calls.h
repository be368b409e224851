// The POSIX calls with the time spent in the ones a replacing write is made of,
// summed per thread. Used only when calls are traced (QUILLARY_TRACE_CALLS).
#pragma once

#include "platform/linux/posix_calls.h"

namespace quillary::platform {

/// Milliseconds the calling thread spent in each kind of call since the last reset.
struct IoTimes {
  double read_ms = 0;
  double write_ms = 0;
  double fsync_ms = 0;         // files
  double folder_fsync_ms = 0;  // folders, after a rename
  double rename_ms = 0;
};

/// This thread's sums.
IoTimes& thread_io_times();

class TimedPosixCalls final : public PosixCalls {
 public:
  ssize_t read(int fd, void* buffer, size_t size) override;
  ssize_t write(int fd, const void* bytes, size_t size) override;
  int fsync(int fd) override;
  int renameat(int from_dir, const char* from, int to_dir, const char* to) override;
};

}  // namespace quillary::platform
