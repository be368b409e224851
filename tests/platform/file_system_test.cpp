#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/linux/posix_calls.h"
#include "support/temp_files.h"

namespace quillary::platform {
namespace {

namespace fs = std::filesystem;

using test_support::names_in;
using test_support::slurp;
using test_support::spit;

/// The program stopping dead at a system call, as a crash or kill -9 would.
struct Crash {};

enum class Kind { Write, Fsync, Rename };
enum class Mode { Fail, Crash };

/// Real system calls, except that the n-th call of one kind fails (or crashes);
/// writes are cut into short pieces so a file takes several.
class FaultyCalls final : public PosixCalls {
 public:
  FaultyCalls(Kind kind, int at, Mode mode) : m_kind(kind), m_at(at), m_mode(mode) {}
  bool triggered() const { return m_triggered; }

  ssize_t write(int fd, const void* bytes, size_t size) override {
    if (strike(Kind::Write, ENOSPC)) return -1;
    return PosixCalls::write(fd, bytes, std::min<size_t>(size, 1000));
  }
  int fsync(int fd) override { return strike(Kind::Fsync, EIO) ? -1 : PosixCalls::fsync(fd); }
  int renameat(int from_dir, const char* from, int to_dir, const char* to) override {
    return strike(Kind::Rename, EIO) ? -1 : PosixCalls::renameat(from_dir, from, to_dir, to);
  }

 private:
  bool strike(Kind kind, int error_number) {
    if (kind != m_kind || m_triggered || ++m_seen != m_at) return false;
    m_triggered = true;
    if (m_mode == Mode::Crash) throw Crash{};
    errno = error_number;
    return true;
  }
  Kind m_kind;
  int m_at;
  Mode m_mode;
  int m_seen = 0;
  bool m_triggered = false;
};

class AtomicReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillary-atomic-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
};

// A ".qlp" save and a backup copy, with each write, fsync and rename failing in
// turn or the program stopping there: the target holds the old bytes or the new,
// never a mix; a failure is reported and leaves no temporary file; after a crash
// the next run's write sweeps the leftovers and succeeds.
TEST_F(AtomicReplaceTest, EachWriteFsyncAndRenameFailingInTurnLeavesTheOldFileOrTheNew) {
  std::string old_bytes, new_bytes;
  for (int i = 0; i < 300; ++i) old_bytes += "{\"old\": " + std::to_string(i) + "}\n";
  for (int i = 0; i < 400; ++i) new_bytes += "{\"new\": " + std::to_string(i) + "}\n";
  const fs::path target = root / "book.qlp";
  const fs::path source = root / "source.qlp";

  struct Operation {
    const char* name;
    std::function<Status(FileSystem&)> run;
  };
  const Operation operations[] = {
      {"write", [&](FileSystem& files) { return files.write_file(target.string(), new_bytes); }},
      {"copy", [&](FileSystem& files) { return files.copy_file(source.string(), target.string()); }},
  };
  int cases = 0;
  for (const auto& operation : operations) {
    for (Mode mode : {Mode::Fail, Mode::Crash}) {
      for (Kind kind : {Kind::Write, Kind::Fsync, Kind::Rename}) {
        for (int at = 1;; ++at) {
          fs::remove_all(root);
          fs::create_directories(root);
          spit(target, old_bytes);
          spit(source, new_bytes);
          const auto expected_names = names_in(root);
          auto calls = std::make_shared<FaultyCalls>(kind, at, mode);
          auto files = create_posix_file_system(calls, std::chrono::system_clock::now());
          const std::string label = std::string(operation.name) + (mode == Mode::Fail ? " fail " : " crash ") +
                                    std::to_string(static_cast<int>(kind)) + "#" + std::to_string(at);
          bool crashed = false;
          Status status = ok_status();
          try {
            status = operation.run(*files);
          } catch (const Crash&) {
            crashed = true;
          }
          if (!calls->triggered()) {
            ASSERT_TRUE(status.ok()) << label << ": " << status.error().message;
            EXPECT_EQ(slurp(target), new_bytes) << label;
            break;
          }
          ++cases;
          const std::string now = slurp(target);
          EXPECT_TRUE(now == old_bytes || now == new_bytes) << label << ": a mix of " << now.size() << " bytes";
          if (!crashed) {
            // Only the folder's own flush after the rename may fail with the new file in place.
            if (status.ok()) EXPECT_EQ(now, new_bytes) << label;
            else EXPECT_EQ(now, old_bytes) << label;
            EXPECT_EQ(names_in(root), expected_names) << label << ": a temporary file was left";
            continue;
          }
          // The next run: whatever the crash left is swept at its first write there.
          auto next = create_posix_file_system(std::make_shared<PosixCalls>(),
                                               std::chrono::system_clock::now() + std::chrono::hours(1));
          ASSERT_TRUE(next->write_file(target.string(), new_bytes).ok()) << label;
          EXPECT_EQ(slurp(target), new_bytes) << label;
          EXPECT_EQ(names_in(root), expected_names) << label << ": a leftover survived the next run's write";
        }
      }
    }
  }
  EXPECT_GT(cases, 20);  // several writes per file, two fsyncs and a rename per replace
}

TEST_F(AtomicReplaceTest, RenameFailingLeavesBothFilesAsTheyWere) {
  spit(root / "a", "new");
  spit(root / "b", "old");
  auto files = create_posix_file_system(std::make_shared<FaultyCalls>(Kind::Rename, 1, Mode::Fail),
                                        std::chrono::system_clock::now());
  auto status = files->rename((root / "a").string(), (root / "b").string());
  ASSERT_FALSE(status.ok());
  EXPECT_NE(status.error().message.find("cannot rename"), std::string::npos) << status.error().message;
  EXPECT_EQ(slurp(root / "a"), "new");
  EXPECT_EQ(slurp(root / "b"), "old");
}

}  // namespace
}  // namespace quillary::platform
