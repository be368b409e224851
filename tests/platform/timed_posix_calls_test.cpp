// The timed system calls used when calls are traced: a replacing write through
// them behaves as through the plain calls, failures keep their errno, and the
// time of each kind of call is summed for the thread.
#include "platform/linux/timed_posix_calls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <thread>

#include "support/temp_files.h"

namespace quillary::platform {
namespace {

namespace fs = std::filesystem;

TEST(TimedPosixCallsTest, AReplacingWriteWorksAsWithThePlainCallsAndIsTimedPerThread) {
  char pattern[] = "/tmp/quillary-timed-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  auto files = create_posix_file_system(std::make_shared<TimedPosixCalls>(), std::chrono::system_clock::now());
  auto plain = create_posix_file_system(std::make_shared<PosixCalls>(), std::chrono::system_clock::now());

  thread_io_times() = {};
  const std::string text(4 * 1024 * 1024, 'x');
  ASSERT_TRUE(files->write_file((root / "book.qlp").string(), text).ok());
  EXPECT_EQ(test_support::slurp(root / "book.qlp"), text);
  ASSERT_TRUE(files->copy_file((root / "book.qlp").string(), (root / "copy.qlp").string()).ok());
  EXPECT_EQ(test_support::slurp(root / "copy.qlp"), text);
  const IoTimes times = thread_io_times();
  EXPECT_GT(times.write_ms, 0);
  EXPECT_GT(times.read_ms, 0);
  EXPECT_GT(times.fsync_ms, 0);
  EXPECT_GT(times.rename_ms, 0);
  EXPECT_GE(times.folder_fsync_ms, 0);
  // Another thread's sums are its own.
  std::thread([] { EXPECT_EQ(thread_io_times().write_ms, 0); }).join();

  // A failure reads the same as with the plain calls.
  const std::string missing = (root / "no such folder" / "x.qlp").string();
  auto timed_failure = files->write_file(missing, "x");
  auto plain_failure = plain->write_file(missing, "x");
  ASSERT_FALSE(timed_failure.ok());
  ASSERT_FALSE(plain_failure.ok());
  EXPECT_EQ(timed_failure.error().message, plain_failure.error().message);

  TimedPosixCalls calls;
  char byte = 0;
  errno = 0;
  EXPECT_EQ(calls.write(-1, &byte, 1), -1);
  EXPECT_EQ(errno, EBADF);
  errno = 0;
  EXPECT_EQ(calls.fsync(-1), -1);
  EXPECT_EQ(errno, EBADF);
  errno = 0;
  EXPECT_EQ(calls.read(-1, &byte, 1), -1);
  EXPECT_EQ(errno, EBADF);
  fs::remove_all(root);
}

}  // namespace
}  // namespace quillary::platform
