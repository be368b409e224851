/*
 * Exercises the file operations that the page calls by name with JSON arguments, against real
 * files in a temporary folder made for each test. Most tests prepare files directly, send one
 * operation through the fixture's call helper, then inspect the disk as well as the answer, since
 * a refused operation must also leave the files alone. Recurring themes are whole-file replacement
 * without leftovers, symbolic links and exact error texts. The lock test adds a second process,
 * and the last test uses the file system object directly to check how old temporary files are
 * swept.
 */
#include "services/fs_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <future>

#include "platform/file_system.h"
#include "services/service_call.h"
#include "support/temp_files.h"

namespace quillary::services {
namespace {

namespace fs = std::filesystem;
using shell::Json;
using testing::call_service;

using test_support::names_in;
using test_support::slurp;
using test_support::spit;

// Gives each test an empty root with a Downloads folder in it, and a service whose download folder
// is that one instead of the user's own. Expected listings of the root therefore include
// "Downloads".
class FsServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quillary-fs-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    fs::create_directories(root / "Downloads");
    // The lambda keeps a pointer to the fixture and builds the path when it is called, so the
    // service must not outlive the fixture.
    service = std::make_unique<FsService>(platform::create_file_system(), [this]() -> platform::Result<std::string> {
      return (root / "Downloads").string();
    });
  }
  void TearDown() override {
    // The service goes first, while the folder it works in still exists.
    service.reset();
    std::error_code ignored;
    // Gives the owner full access to the root again so that its entries can be deleted. Only the
    // root itself is changed, so a test that locks a folder below it must unlock that folder. The
    // error code keeps a failed cleanup from throwing.
    fs::permissions(root, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root, ignored);
  }

  // Wraps the shared helper so that a test reads as one operation and its arguments. The result
  // comes back directly, whether it is a value or an error.
  platform::Result<Json> call(const std::string& operation, Json args) {
    return call_service(*service, operation, std::move(args));
  }

  fs::path root;
  std::unique_ptr<FsService> service;
};

TEST_F(FsServiceTest, TextRoundTripDropsTheByteOrderMarkAndReplacesInvalidBytes) {
  struct Case {
    std::string bytes, text;
  };
  // A byte-order mark is the three bytes EF BB BF. The second case also shows that JSON text comes
  // back as a string and is not parsed.
  const Case cases[] = {
      {"plain", "plain"},
      {"\xEF\xBB\xBF{\"name\":\"x\"}", "{\"name\":\"x\"}"},
      {"caf\xC3\xA9", "caf\xC3\xA9"},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xEF\xBB\xBF\xEF\xBB\xBFtwo", "\xEF\xBB\xBFtwo"},  // only the leading mark goes
      {"", ""},
  };
  for (const auto& c : cases) {
    spit(root / "in.txt", c.bytes);
    auto answer = call("read_text_file", {{"path", (root / "in.txt").string()}});
    ASSERT_TRUE(answer.ok()) << answer.error().message;
    EXPECT_EQ(answer.value(), Json(c.text)) << c.bytes;
  }
  ASSERT_TRUE(call("write_text_file", {{"path", (root / "out.qlp").string()}, {"text", "Kapitel \xC3\xBC"}}).ok());
  EXPECT_EQ(slurp(root / "out.qlp"), "Kapitel \xC3\xBC");  // UTF-8, no byte-order mark
}

TEST_F(FsServiceTest, BytesCrossAsBase64BothWays) {
  // Seven bytes with a zero among them, so the length has to be given. Writing and reading must
  // each agree with the same base64 text.
  const std::string bytes("PK\x03\x04\0\xFF\x80", 7);
  ASSERT_TRUE(call("write_file", {{"path", (root / "a.docx").string()}, {"data", "UEsDBAD/gA=="}}).ok());
  EXPECT_EQ(slurp(root / "a.docx"), bytes);
  auto read = call("read_file", {{"path", (root / "a.docx").string()}});
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value(), Json("UEsDBAD/gA=="));
  // Three characters carry 18 bits, of which 16 make the two bytes "MZ", so the missing "=" loses
  // nothing.
  EXPECT_TRUE(call("write_file", {{"path", (root / "unpadded").string()}, {"data", "TVo"}}).ok());
  EXPECT_EQ(slurp(root / "unpadded"), "MZ");
  // Bad base64 is refused before anything is written, also over a file that is there.
  std::ofstream(root / "kept") << "old";
  // In order: characters outside the alphabet, text after the padding, a single character whose
  // six bits cannot fill a byte, and too much padding.
  for (const char* bad : {"not base64!", "TVo=x", "T", "TV==="}) {
    auto answer = call("write_file", {{"path", (root / "bad").string()}, {"data", bad}});
    ASSERT_FALSE(answer.ok()) << bad;
    EXPECT_EQ(answer.error().message, "invalid args `data` for command `write_file`: expected base64 text");
    // The target must not exist even as an empty file, so decoding has to come before the file is
    // created.
    EXPECT_FALSE(fs::exists(root / "bad")) << bad;
    EXPECT_FALSE(call("write_file", {{"path", (root / "kept").string()}, {"data", bad}}).ok()) << bad;
    EXPECT_EQ(slurp(root / "kept"), "old") << bad;
  }
}

TEST_F(FsServiceTest, ReplacingAFileKeepsItsPermissionsAndLeavesNoTemporaryFile) {
  const fs::path target = root / "book.qlp";
  spit(target, "old");
  // Set by hand so that the check does not depend on the umask. The new content arrives as a new
  // file, which would have its own mode if the old one were not carried over.
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_TRUE(call("write_text_file", {{"path", target.string()}, {"text", "new"}}).ok());
  EXPECT_EQ(slurp(target), "new");
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // The mask drops the file type but keeps the setuid, setgid and sticky bits, so a stray one of
  // those would fail the test too.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  // The listing is compared in byte order, where capital letters come before small ones.
  EXPECT_EQ(names_in(root), (std::vector<std::string>{"Downloads", "book.qlp"}));
}

// Forty writes are sent without waiting for the answers. The first text has 800,000 letters and
// the last 20,000, each followed by its number, so the end of the file tells which write came
// last.
TEST_F(FsServiceTest, WritesToOnePathFinishInTheOrderTheyCame) {
  const fs::path target = root / "book.qlp";
  std::vector<std::future<platform::Result<Json>>> answers;
  for (int i = 0; i < 40; ++i) {
    // The answer may arrive after this round of the loop has ended, so the responder shares
    // ownership of the promise.
    auto promise = std::make_shared<std::promise<platform::Result<Json>>>();
    answers.push_back(promise->get_future());
    // Larger early writes take longer: without ordering a smaller later one would finish first.
    service->invoke("write_text_file",
                    testing::make_call("fs:write_text_file",
                                       {{"path", target.string()}, {"text", std::string((40 - i) * 20000, 'a') + std::to_string(i)}}),
                    shell::Responder([promise](platform::Result<Json> r) { promise->set_value(r); }));
  }
  // Each get waits for its answer, so the file is read only after all forty writes are done.
  for (auto& answer : answers) ASSERT_TRUE(answer.get().ok());
  const std::string last = slurp(target);
  EXPECT_EQ(last.substr(last.size() - 2), "39");
}

// Renaming a new file onto the link's own path would replace the link and leave the real file old.
// The link therefore has to be resolved before the replacement.
TEST_F(FsServiceTest, WritingThroughALinkReplacesTheLinkedFileAndKeepsTheLink) {
  spit(root / "real.qlp", "old");
  fs::create_symlink(root / "real.qlp", root / "link.qlp");
  ASSERT_TRUE(call("write_text_file", {{"path", (root / "link.qlp").string()}, {"text", "new"}}).ok());
  EXPECT_TRUE(fs::is_symlink(root / "link.qlp"));
  EXPECT_EQ(slurp(root / "real.qlp"), "new");
}

TEST_F(FsServiceTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
  // A folder where the file should go: the final rename fails.
  fs::create_directories(root / "taken.qlp" / "inside");
  spit(root / "taken.qlp" / "inside" / "keep.txt", "kept");
  auto answer = call("write_text_file", {{"path", (root / "taken.qlp").string()}, {"text", "new"}});
  ASSERT_FALSE(answer.ok());
  // The message has to name the path the caller asked for, not just the temporary one.
  EXPECT_NE(answer.error().message.find("taken.qlp"), std::string::npos) << answer.error().message;
  EXPECT_EQ(slurp(root / "taken.qlp" / "inside" / "keep.txt"), "kept");
  // By the time the rename fails, the temporary file already exists, so this listing shows that
  // the error path removes it.
  EXPECT_EQ(names_in(root), (std::vector<std::string>{"Downloads", "taken.qlp"}));

  // A folder nobody may write to: the temporary file cannot even be made.
  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits; the read-only folder case needs a normal user";
  fs::create_directories(root / "locked");
  spit(root / "locked" / "book.qlp", "old");
  // Mode 0555 forbids new entries in the folder but leaves the file itself writable. The write
  // must fail all the same, not fall back to overwriting the old file in place.
  ASSERT_EQ(chmod((root / "locked").c_str(), 0555), 0);
  EXPECT_FALSE(call("write_text_file", {{"path", (root / "locked" / "book.qlp").string()}, {"text", "new"}}).ok());
  EXPECT_EQ(slurp(root / "locked" / "book.qlp"), "old");
  EXPECT_EQ(names_in(root / "locked"), (std::vector<std::string>{"book.qlp"}));
  // Teardown does not mend this folder, and without the write bit its file could not be deleted.
  chmod((root / "locked").c_str(), 0755);
}

TEST_F(FsServiceTest, RecursiveRemoveTakesLinksAwayWithoutFollowingThem) {
  fs::create_directories(root / "outside");
  spit(root / "outside" / "precious.txt", "keep me");
  fs::create_directories(root / "project" / "pages");
  spit(root / "project" / "pages" / "1.json", "{}");
  // One link to a folder and one to a file, both inside the tree being removed. Following the
  // first would empty a folder that lies outside it.
  fs::create_directory_symlink(root / "outside", root / "project" / "pages" / "linked-folder");
  fs::create_symlink(root / "outside" / "precious.txt", root / "project" / "linked-file");

  ASSERT_TRUE(call("remove", {{"path", (root / "project").string()}, {"recursive", true}}).ok());
  // symlink_status looks at the path itself. A plain exists follows links and would call a
  // leftover dangling link gone.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "project")));
  EXPECT_EQ(slurp(root / "outside" / "precious.txt"), "keep me");

  // Nor through a link as the folder that holds the path: what lies behind it stays.
  fs::create_directories(root / "outside" / "2026-01-01T00-00-00-000Z");
  spit(root / "outside" / "2026-01-01T00-00-00-000Z" / "project.json", "{}");
  fs::create_directories(root / "book");
  fs::create_directory_symlink(root / "outside", root / "book" / "_backups");
  // Here the last name is a real folder and its parent is the link. A check of the last name alone
  // would let the removal through.
  auto refused = call("remove", {{"path", (root / "book" / "_backups" / "2026-01-01T00-00-00-000Z").string()}, {"recursive", true}});
  ASSERT_FALSE(refused.ok());
  EXPECT_NE(refused.error().message.find("symbolic link"), std::string::npos) << refused.error().message;
  EXPECT_EQ(slurp(root / "outside" / "2026-01-01T00-00-00-000Z" / "project.json"), "{}");

  // A link named as the path itself: the link goes, not the folder it points to.
  fs::create_directory_symlink(root / "outside", root / "alias");
  ASSERT_TRUE(call("remove", {{"path", (root / "alias").string()}, {"recursive", true}}).ok());
  // Again the entry itself is examined, since the folder behind the link still exists and would
  // hide the result.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root / "alias")));
  EXPECT_EQ(slurp(root / "outside" / "precious.txt"), "keep me");
}

// The flag brings the refusal of linked parents to a removal that is not recursive. It concerns
// the folder holding the name, so a link as the last name may still be removed.
TEST_F(FsServiceTest, RemoveWithNoLinkedParentNeverGoesThroughALinkedFolder) {
  fs::create_directories(root / "outside");
  spit(root / "outside" / "2026-01-01T00-00-00-000Z.qlp", "precious");
  fs::create_directories(root / "outside" / "empty");
  fs::create_directory_symlink(root / "outside", root / "book.qlp.backups");
  // A file and an empty folder are removed by different system calls, so both need the check.
  for (const char* name : {"2026-01-01T00-00-00-000Z.qlp", "empty"}) {
    auto refused = call("remove", {{"path", (root / "book.qlp.backups" / name).string()}, {"noLinkedParent", true}});
    ASSERT_FALSE(refused.ok()) << name;
    EXPECT_NE(refused.error().message.find("symbolic link"), std::string::npos) << refused.error().message;
  }
  EXPECT_EQ(slurp(root / "outside" / "2026-01-01T00-00-00-000Z.qlp"), "precious");
  EXPECT_TRUE(fs::is_directory(root / "outside" / "empty"));

  // In a real folder it removes a file, an empty folder and a link (not what the link points to).
  fs::create_directories(root / "kept" / "empty");
  spit(root / "kept" / "old.qlp", "old");
  fs::create_symlink(root / "outside" / "2026-01-01T00-00-00-000Z.qlp", root / "kept" / "link.qlp");
  for (const char* name : {"old.qlp", "empty", "link.qlp"}) {
    ASSERT_TRUE(call("remove", {{"path", (root / "kept" / name).string()}, {"noLinkedParent", true}}).ok()) << name;
  }
  // All three names are gone, while the check below shows that the target of the removed link is
  // still there.
  EXPECT_TRUE(names_in(root / "kept").empty());
  EXPECT_EQ(slurp(root / "outside" / "2026-01-01T00-00-00-000Z.qlp"), "precious");
  // A missing name is an error with the flag too, not a silent success.
  EXPECT_FALSE(call("remove", {{"path", (root / "kept" / "missing").string()}, {"noLinkedParent", true}}).ok());

  // Without it, a file in a linked folder (a project folder that is a link) is removed as before.
  ASSERT_TRUE(call("remove", {{"path", (root / "book.qlp.backups" / "2026-01-01T00-00-00-000Z.qlp").string()}}).ok());
  // The real file behind the link is gone, so the refusal depends on the flag for a removal like
  // this one.
  EXPECT_FALSE(fs::exists(root / "outside" / "2026-01-01T00-00-00-000Z.qlp"));
}

TEST_F(FsServiceTest, RemoveWithoutRecursiveRefusesAFolderWithContents) {
  fs::create_directories(root / "full");
  spit(root / "full" / "a.txt", "a");
  // The refusal must come before any of the contents are touched, which the next check confirms.
  EXPECT_FALSE(call("remove", {{"path", (root / "full").string()}, {"recursive", false}}).ok());
  EXPECT_TRUE(fs::exists(root / "full" / "a.txt"));
  // Leaving out the recursive argument is allowed, so this failure comes from the missing path.
  EXPECT_FALSE(call("remove", {{"path", (root / "missing").string()}}).ok());
}

// False is a definite answer that nothing is there. When the system cannot tell, the operation
// must return an error, or a caller could take an existing file for a missing one.
TEST_F(FsServiceTest, ExistsIsFalseOnlyWhenNothingIsThere) {
  spit(root / "file.txt", "x");
  EXPECT_EQ(call("exists", {{"path", (root / "file.txt").string()}}).value(), Json(true));
  EXPECT_EQ(call("exists", {{"path", root.string()}}).value(), Json(true));
  EXPECT_EQ(call("exists", {{"path", (root / "missing.qlp").string()}}).value(), Json(false));
  // Below a file nothing can be (ENOTDIR): false, as for a missing name.
  EXPECT_EQ(call("exists", {{"path", (root / "file.txt" / "child").string()}}).value(), Json(false));
  EXPECT_EQ(call("exists", {{"path", (root / "file.txt" / ".pending-save").string()}}).value(), Json(false));

  if (geteuid() == 0) GTEST_SKIP() << "root ignores permission bits; the no-access case needs a normal user";
  fs::create_directories(root / "closed");
  spit(root / "closed" / "inside.txt", "x");
  // With no search permission on the folder, the lookup of a name inside fails whether the file
  // exists or not.
  ASSERT_EQ(chmod((root / "closed").c_str(), 0), 0);
  EXPECT_FALSE(call("exists", {{"path", (root / "closed" / "inside.txt").string()}}).ok());
  // Restored so that teardown can enter the folder and delete the file.
  chmod((root / "closed").c_str(), 0755);
}

TEST_F(FsServiceTest, MkdirAndReadDir) {
  ASSERT_TRUE(call("mkdir", {{"path", (root / "a" / "b" / "c").string()}, {"recursive", true}}).ok());
  // A recursive call succeeds on an existing folder, so callers need not check first.
  EXPECT_TRUE(call("mkdir", {{"path", (root / "a" / "b").string()}, {"recursive", true}}).ok()) << "already there";
  // The parent "x" does not exist, and without recursive it is not created on the way.
  EXPECT_FALSE(call("mkdir", {{"path", (root / "x" / "y").string()}, {"recursive", false}}).ok());
  spit(root / "a" / "note.txt", "n");
  auto listed = call("read_dir", {{"path", (root / "a").string()}});
  ASSERT_TRUE(listed.ok());
  auto entries = listed.value();
  // Directory order is up to the file system, so the entries are sorted by name before the
  // comparison.
  std::sort(entries.begin(), entries.end(), [](const Json& l, const Json& r) { return l["name"] < r["name"]; });
  EXPECT_EQ(entries, Json::parse(R"([{"name":"b","isDirectory":true,"isSymlink":false},)"
                                 R"({"name":"note.txt","isDirectory":false,"isSymlink":false}])"));
}

// Both operations describe the entry itself and not what it points to. Code that walks a tree by
// these answers then does not descend through a link.
TEST_F(FsServiceTest, LinksAreReportedAsLinksAndNeverFollowedByEntryKind) {
  fs::create_directories(root / "outside");
  spit(root / "file.txt", "x");
  fs::create_directory_symlink(root / "outside", root / "dirlink");
  fs::create_symlink(root / "file.txt", root / "filelink");
  // The target does not exist, so anything that followed the link would report an error or a
  // missing entry.
  fs::create_symlink(root / "nowhere", root / "dangling");
  // A pipe is neither a file, a folder nor a link. Opening one for reading can block until a
  // writer appears, so its kind has to be found without opening it.
  ASSERT_EQ(mkfifo((root / "pipe").c_str(), 0600), 0);

  auto listed = call("read_dir", {{"path", root.string()}});
  ASSERT_TRUE(listed.ok());
  // Maps each name to the pair of isDirectory and isSymlink.
  std::map<std::string, std::pair<bool, bool>> seen;
  for (const auto& e : listed.value()) seen[e["name"]] = {e["isDirectory"].get<bool>(), e["isSymlink"].get<bool>()};
  EXPECT_EQ(seen["outside"], std::make_pair(true, false));
  // A link to a folder is reported as a link only, with isDirectory false, although its target is
  // a folder.
  EXPECT_EQ(seen["dirlink"], std::make_pair(false, true));
  EXPECT_EQ(seen["filelink"], std::make_pair(false, true));
  EXPECT_EQ(seen["dangling"], std::make_pair(false, true));
  EXPECT_EQ(seen["file.txt"], std::make_pair(false, false));

  // A trailing slash normally makes the system follow a link, yet "dirlink/" must still answer
  // "symlink". A name below a plain file counts as "missing" and is not an error.
  const std::pair<fs::path, const char*> cases[] = {
      {root / "file.txt", "file"},        {root / "outside", "directory"},   {root / "outside/", "directory"},
      {root / "dirlink", "symlink"},      {root / "dirlink/", "symlink"},    {root / "filelink", "symlink"},
      {root / "dangling", "symlink"},     {root / "pipe", "other"},          {root / "missing", "missing"},
      {root / "file.txt" / "x", "missing"},
  };
  for (const auto& [path, kind] : cases) {
    auto answer = call("entry_kind", {{"path", path.string()}});
    ASSERT_TRUE(answer.ok()) << path << ": " << answer.error().message;
    EXPECT_EQ(answer.value(), Json(kind)) << path;
  }
}

// Two pipes keep the processes in step. The child writes one byte once it has tried the lock, then
// waits on the other pipe until the parent closes its end. The parent checks that it is refused in
// between, and tries again after the child has ended.
TEST_F(FsServiceTest, ALockIsHeldAgainstASecondProcessUntilReleasedOrThatProcessEnds) {
  const std::string lock = (root / ".quillary.lock").string();
  int ready[2], finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  // From here two copies of the test run. The child must leave through _exit, so that it neither
  // continues with the test run nor tears down the fixture's folder.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Another program: takes the lock, says so, holds it until told to end.
    close(ready[0]);
    // The child inherited this write end as well. If it stayed open, the read below would not see
    // the end of the pipe when the parent closes its own.
    close(finish[1]);
    auto files = platform::create_file_system();
    // Kept in a variable until the process ends, since _exit runs no destructor that could release
    // the lock earlier.
    auto held = files->lock_file(lock);
    const char answer = held ? 'y' : 'n';
    if (write(ready[1], &answer, 1) != 1) _exit(2);
    char end;
    // No byte is sent: the parent closes the pipe and read returns 0, which is not an error here.
    if (read(finish[0], &end, 1) < 0) _exit(3);
    _exit(0);  // ends holding it: the system releases it
  }
  // With the parent's copy closed, a child that dies early makes the read below return 0 instead
  // of waiting forever.
  close(ready[1]);
  close(finish[0]);
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  ASSERT_EQ(answer, 'y');

  auto refused = call("lock", {{"path", lock}});
  ASSERT_FALSE(refused.ok());
  // The text must tell a lock held elsewhere from other reasons for failing.
  EXPECT_NE(refused.error().message.find("another program holds it"), std::string::npos) << refused.error().message;

  // This was the last open write end, so the child's read returns and the child exits.
  close(finish[1]);
  int status = 0;
  // The lock goes when the process ends, so the next attempt has to wait for that. A zero exit
  // status also shows that both pipe steps worked in the child.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  close(ready[0]);

  // The lock file stays, yet blocks nothing once its holder is gone.
  auto taken = call("lock", {{"path", lock}});
  ASSERT_TRUE(taken.ok()) << taken.error().message;
  EXPECT_FALSE(call("lock", {{"path", lock}}).ok()) << "a second holder in this program waits its turn too";
  // The answer to lock is the id that unlock needs, so a caller has to keep it.
  ASSERT_TRUE(call("unlock", {{"id", taken.value()}}).ok());
  auto again = call("lock", {{"path", lock}});
  ASSERT_TRUE(again.ok()) << again.error().message;
  // The lock in "again" is still held at this point and its id is not used any more. Loading the
  // page must release it, which the next lock call shows.
  service->page_loaded();  // a reloaded page cannot release what it held
  EXPECT_TRUE(call("lock", {{"path", lock}}).ok());

  // The link points to a file that does not exist. Opening it with creation allowed would make
  // that file, so the lock must be refused without creating anything.
  fs::create_symlink(root / "elsewhere.lock", root / "linked.lock");
  EXPECT_FALSE(call("lock", {{"path", (root / "linked.lock").string()}}).ok());
  EXPECT_FALSE(fs::exists(root / "elsewhere.lock"));
  EXPECT_FALSE(call("unlock", {{"id", "x"}}).ok());
}

TEST(BareFileName, AcceptsOnlyANameWithoutSeparatorsOrParentSteps) {
  // Two dots matter only as the whole name, so "..hidden" and "a..b" pass. The backslash is
  // refused although Linux allows it in names, and a zero byte is refused because a system call
  // would see only the part before it.
  const std::pair<std::string, bool> cases[] = {
      {"Quillary-setup-1.0.exe", true}, {"..hidden", true},   {"a..b", true}, {"", false},
      {".", false},                     {"..", false},        {"../x", false}, {"a/b", false},
      {"a\\b", false},                  {"/etc/passwd", false}, {std::string("a\0b", 3), false},
  };
  for (const auto& [name, bare] : cases) EXPECT_EQ(is_bare_file_name(name), bare) << name;
}

TEST_F(FsServiceTest, WriteIntoDownloadsTakesABareNameOnly) {
  // "TVo=" is the base64 form of "MZ". With baseDir set to "download" the path is a name inside
  // that folder, not a path of its own.
  ASSERT_TRUE(call("write_file", {{"path", "setup.exe"}, {"data", "TVo="}, {"baseDir", "download"}}).ok());
  EXPECT_EQ(slurp(root / "Downloads" / "setup.exe"), "MZ");
  for (const char* name : {"../escape.exe", "sub/setup.exe", ".."}) {
    auto answer = call("write_file", {{"path", name}, {"data", "TVo="}, {"baseDir", "download"}});
    EXPECT_FALSE(answer.ok()) << name;
  }
  EXPECT_FALSE(call("write_file", {{"path", "x"}, {"data", "TVo="}, {"baseDir", "home"}}).ok());
  // The first bad name would have landed here, beside Downloads, if parent steps were followed.
  EXPECT_EQ(names_in(root), (std::vector<std::string>{"Downloads"}));
  EXPECT_EQ(names_in(root / "Downloads"), (std::vector<std::string>{"setup.exe"}));
}

TEST_F(FsServiceTest, MissingArgumentsAndUnknownOperationsAreRefused) {
  // The page sees these messages, so the comparison is exact: they name the argument, the command
  // and the expected type.
  EXPECT_EQ(call("read_text_file", Json::object()).error().message,
            "invalid args `path` for command `read_text_file`: expected a string");
  // The missing text has to be noticed before the file is opened, or an empty file would be left
  // behind.
  EXPECT_FALSE(call("write_text_file", {{"path", (root / "t").string()}}).ok());
  EXPECT_FALSE(fs::exists(root / "t"));
  // Passed on as a C string, this path would end at the zero byte and name the file "a".
  EXPECT_FALSE(call("read_text_file", {{"path", std::string("a\0b", 3)}}).ok());
  EXPECT_EQ(call("rename", {{"from", "x"}}).error().message,
            "invalid args `to` for command `rename`: expected a string");
  // The string "yes" is not converted to true, since only a JSON boolean is accepted.
  EXPECT_EQ(call("mkdir", {{"path", "x"}, {"recursive", "yes"}}).error().message,
            "invalid args `recursive` for command `mkdir`: expected true or false");
  EXPECT_EQ(call("open", {{"path", "x"}}).error().message, "Command fs:open not found");
}

TEST_F(FsServiceTest, CopyFileReplacesTheTargetWholeAndLeavesTheSourceAsItWas) {
  // The count of 20 covers the 19 characters of the literal and its closing zero, so the file has
  // zero bytes both in the middle and at the end.
  spit(root / "book.qlp", std::string("new project \0 bytes", 20));
  // A mode set by hand, so that the check on the fresh copy further down does not depend on the
  // umask.
  ASSERT_EQ(chmod((root / "book.qlp").c_str(), 0640), 0);
  fs::create_directories(root / "book.qlp.backups");
  spit(root / "book.qlp.backups" / "copy.qlp", "an older copy");
  ASSERT_TRUE(call("copy_file", {{"from", (root / "book.qlp").string()},
                                 {"to", (root / "book.qlp.backups" / "copy.qlp").string()}}).ok());
  // The target held other text before, so equal contents mean that it was replaced whole and not
  // appended to or partly overwritten.
  EXPECT_EQ(slurp(root / "book.qlp.backups" / "copy.qlp"), slurp(root / "book.qlp"));
  ASSERT_TRUE(call("copy_file", {{"from", (root / "book.qlp").string()},
                                 {"to", (root / "book.qlp.backups" / "fresh.qlp").string()}}).ok());
  struct stat info {};
  ASSERT_EQ(stat((root / "book.qlp.backups" / "fresh.qlp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "a new copy takes the source's permission bits";
  EXPECT_EQ(names_in(root / "book.qlp.backups"), (std::vector<std::string>{"copy.qlp", "fresh.qlp"}));

  // A missing source or a folder as source changes nothing at the target.
  for (const auto& from : {root / "missing.qlp", root / "book.qlp.backups"}) {
    auto answer = call("copy_file", {{"from", from.string()}, {"to", (root / "book.qlp.backups" / "copy.qlp").string()}});
    ASSERT_FALSE(answer.ok()) << from;
    // The message has to name the source, because the target is not what went wrong.
    EXPECT_NE(answer.error().message.find(from.string()), std::string::npos) << answer.error().message;
  }
  EXPECT_EQ(slurp(root / "book.qlp.backups" / "copy.qlp"), slurp(root / "book.qlp"));
  // Neither failed copy may leave a temporary file beside the target.
  EXPECT_EQ(names_in(root / "book.qlp.backups"), (std::vector<std::string>{"copy.qlp", "fresh.qlp"}));
}

TEST_F(FsServiceTest, RenameMovesAFileOverAnotherAndReportsAMissingSource) {
  spit(root / ".scene_1.json.tmp-save", "new page");
  spit(root / "scene_1.json", "old page");
  // The target already exists, and rename replaces it in one step. This suits a save that first
  // writes a temporary file and then moves it over the page.
  ASSERT_TRUE(call("rename", {{"from", (root / ".scene_1.json.tmp-save").string()},
                              {"to", (root / "scene_1.json").string()}}).ok());
  EXPECT_EQ(slurp(root / "scene_1.json"), "new page");
  EXPECT_EQ(names_in(root), (std::vector<std::string>{"Downloads", "scene_1.json"}));

  auto missing = call("rename", {{"from", (root / "gone").string()}, {"to", (root / "scene_1.json").string()}});
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("gone"), std::string::npos) << missing.error().message;
  // The failed rename must leave the existing target as it was.
  EXPECT_EQ(slurp(root / "scene_1.json"), "new page");
}

// Unlike a write to a full path, which follows a link, access by bare name in the download folder
// refuses one. The name alone gives no hint that the data would end up elsewhere.
TEST_F(FsServiceTest, ALinkInDownloadsIsNeitherWrittenThroughNorRead) {
  spit(root / "outside.txt", "precious");
  fs::create_symlink(root / "outside.txt", root / "Downloads" / "setup.exe");
  auto write = call("write_file", {{"path", "setup.exe"}, {"data", "TVo="}, {"baseDir", "download"}});
  ASSERT_FALSE(write.ok());
  EXPECT_NE(write.error().message.find("symbolic link"), std::string::npos) << write.error().message;
  EXPECT_EQ(slurp(root / "outside.txt"), "precious");
  EXPECT_TRUE(fs::is_symlink(root / "Downloads" / "setup.exe"));
  // The refusal must also leave no temporary file in the folder.
  EXPECT_EQ(names_in(root / "Downloads"), (std::vector<std::string>{"setup.exe"}));

  for (const char* operation : {"read_file", "read_text_file"}) {
    auto read = call(operation, {{"path", "setup.exe"}, {"baseDir", "download"}});
    ASSERT_FALSE(read.ok()) << operation;
    EXPECT_NE(read.error().message.find("symbolic link"), std::string::npos) << read.error().message;
  }
  spit(root / "Downloads" / "notes.txt", "plain file");
  // An ordinary file in the same folder can be read, so the refusals above come from the link and
  // not from the base folder.
  EXPECT_EQ(call("read_text_file", {{"path", "notes.txt"}, {"baseDir", "download"}}).value(), Json("plain file"));
}

// A temporary name is a dot, the target's name, another dot, twelve lower-case hexadecimal digits
// and ".tmp". A file goes only if its name fits, it is a regular file and it is older than this
// run, and then only when something is written to its folder.
TEST(StaleTemporaryFiles, OnlyOursFromAnEarlierRunGoWhenWeNextWriteThere) {
  char pattern[] = "/tmp/quillary-sweep-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path root = pattern;
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const std::vector<std::string> old_ours = {".book.qlp.0123456789ab.tmp", ".scene_7.json.ffffffffffff.tmp"};
  // Each name misses the pattern in one respect, except the last, which is an ordinary project
  // file. All of them are made old below, so only the name can save them.
  const std::vector<std::string> kept = {
      ".book.qlp.0123456789AB.tmp",  // not our digits
      ".book.qlp.12345.tmp",         // too short a suffix
      "book.qlp.0123456789ab.tmp",   // no leading dot
      ".book.qlp.0123456789ab.tmp.bak",
      "book.qlp",
  };
  for (const auto& name : old_ours) spit(root / name, "half");
  for (const auto& name : kept) spit(root / name, "keep");
  // Set after the contents are written, because writing would bring the time back to now.
  for (const auto& name : old_ours) fs::last_write_time(root / name, an_hour_ago);
  for (const auto& name : kept) fs::last_write_time(root / name, an_hour_ago);
  spit(root / ".fresh.qlp.abcdefabcdef.tmp", "a write of this run");  // newer than the start: kept
  fs::create_directories(root / ".dir.0123456789ab.tmp");             // a folder: kept
  fs::last_write_time(root / ".dir.0123456789ab.tmp", an_hour_ago);
  fs::create_directories(root / "other");
  // Fits the pattern and is old, but lies in a subfolder, so it shows whether a sweep stays in the
  // folder being written to.
  spit(root / "other" / ".x.0123456789ab.tmp", "half");
  fs::last_write_time(root / "other" / ".x.0123456789ab.tmp", an_hour_ago);

  // The fresh temporary file was made before this call and must still survive, so the age limit
  // has to lie earlier than the creation of this object.
  auto files = platform::create_file_system();
  ASSERT_TRUE(files->exists((root / "book.qlp").string()).value());
  // Two old files, five kept ones and three more entries, the fresh file and the two folders, make
  // ten.
  EXPECT_EQ(names_in(root).size(), old_ours.size() + kept.size() + 3) << "reading removes nothing";
  // The first write into this folder triggers the sweep, and the new file itself joins the
  // listing.
  ASSERT_TRUE(files->write_file((root / "new.qlp").string(), "new").ok());

  std::vector<std::string> expected = kept;
  expected.insert(expected.end(), {".dir.0123456789ab.tmp", ".fresh.qlp.abcdefabcdef.tmp", "new.qlp", "other"});
  // The names come from two lists, so they are sorted to match the order of the listing.
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(root), expected);
  EXPECT_EQ(names_in(root / "other"), (std::vector<std::string>{".x.0123456789ab.tmp"})) << "another folder waits";
  // A copy counts as a write to the folder of its target, so this sweeps "other" and leaves only
  // the copy there.
  ASSERT_TRUE(files->copy_file((root / "new.qlp").string(), (root / "other" / "copy.qlp").string()).ok());
  EXPECT_EQ(names_in(root / "other"), (std::vector<std::string>{"copy.qlp"}));
  fs::remove_all(root);
}

}  // namespace
}  // namespace quillary::services
