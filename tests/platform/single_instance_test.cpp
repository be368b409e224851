/*
 * Checks how one launch of the program passes its arguments to a launch that is already running,
 * first as bytes and then over a real socket. The frame tests feed encoded and damaged messages to
 * the decoder, and the path test rewrites relative project names. The claim tests point
 * XDG_RUNTIME_DIR at a fresh folder before claiming, because the lock and socket live below it. A
 * sender blocks until it is answered, so senders run on a second thread while the test thread
 * turns the GLib main context that delivers the message.
 */
#include "platform/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <atomic>
#include <filesystem>
#include <thread>

namespace quillary::platform {
namespace {

namespace fs = std::filesystem;

// The encoder puts four length bytes in front, while the decoder expects only the payload behind
// them. A frame shorter than four bytes would make substr throw.
std::string without_length(const std::string& frame) { return frame.substr(4); }

// Arguments and folder must come back byte for byte, so nothing in them can act as a separator or
// terminator. The cases include an empty argument, a zero byte, bytes that are not UTF-8, an empty
// folder and a list with no arguments.
TEST(HandOverFrame, RoundTripsAnyBytesIncludingTheBar) {
  const HandOver cases[] = {
      {{"/usr/bin/quillary"}, "/home/ann"},
      {{"/usr/bin/quillary", "/home/ann/a|b.qlp", "x||y", ""}, "/home/ann/odd|folder"},
      {{"quillary", std::string("zero\0byte", 9), "caf\xC3\xA9.qlp", "\xFF\xFE"}, ""},
      {{}, "/"},
  };
  for (const auto& handover : cases) {
    const std::string frame = encode_handover(handover);
    auto decoded = decode_handover(without_length(frame));
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->arguments, handover.arguments);
    EXPECT_EQ(decoded->working_directory, handover.working_directory);
  }
}

TEST(HandOverFrame, RefusesMalformedAndOversizeMessages) {
  // A payload that decodes, used as the base for the damaged ones, so that each of those fails for
  // its own damage.
  const std::string good = without_length(encode_handover({{"quillary", "a.qlp"}, "/w"}));
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),                  // cut short
      good + "x",                                        // trailing bytes
      std::string("\0\0\0\0", 4),                        // no working folder
      std::string("\xff\xff\xff\xff", 4) + good.substr(4),  // absurd count
  };
  for (const auto& payload : cases) EXPECT_FALSE(decode_handover(payload).has_value()) << payload.size();

  // The second argument alone fills the limit, so the name, the folder and the counts push the
  // payload past it. The encoder still produces the frame, and it is the decoder that refuses.
  const HandOver huge{{"quillary", std::string(kMaxHandOverBytes, 'a')}, "/w"};
  EXPECT_FALSE(decode_handover(without_length(encode_handover(huge))).has_value());
}

TEST(HandOverArguments, RelativeProjectFilesAreResolvedAgainstTheSendersFolder) {
  // Only relative names ending in .qlp, in any letter case, are rewritten, and dot steps are
  // folded: "./sub/../b.qlp" sent from /home/ann/work becomes /home/ann/work/b.qlp. Absolute
  // paths, other file types and flags pass unchanged.
  HandOver handover{{"quillary", "Book.QLP", "./sub/../b.qlp", "/abs/c.qlp", "notes.txt", "--flag"}, "/home/ann/work"};
  resolve_project_arguments(handover);
  EXPECT_EQ(handover.arguments, (std::vector<std::string>{"quillary", "/home/ann/work/Book.QLP", "/home/ann/work/b.qlp",
                                                          "/abs/c.qlp", "notes.txt", "--flag"}));
  // With no folder to resolve against, the name stays relative.
  HandOver no_folder{{"quillary", "Book.qlp"}, ""};
  resolve_project_arguments(no_folder);
  EXPECT_EQ(no_folder.arguments[1], "Book.qlp");
}

TEST(SingleInstance, ALaterLaunchHandsOverAndTheFirstHearsItOnItsMainContext) {
  char pattern[] = "/tmp/quillary-si-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path runtime = pattern;
  // The variable belongs to the whole process, so its value is kept for the end of the test. An
  // empty string stands for "was not set".
  const std::string previous = g_getenv("XDG_RUNTIME_DIR") ? g_getenv("XDG_RUNTIME_DIR") : "";
  g_setenv("XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
  // The process id keeps test runs going on at the same time from sharing a name.
  const std::string identifier = "com.vantor.test-" + std::to_string(getpid());

  std::vector<HandOver> received;
  // The callback runs while this thread turns the main context, so the vector needs no lock.
  auto first = claim_single_instance(identifier, {"quillary"}, [&](HandOver h) { received.push_back(std::move(h)); });
  ASSERT_TRUE(first.first);
  ASSERT_TRUE(first.guard);
  const auto folder = runtime / identifier;
  // Masking with perms::all leaves out the setuid, setgid and sticky bits. What remains must be
  // 0700: the owner alone may enter.
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);

  // The later launch blocks until it is answered, so it runs on a thread of its
  // own while this thread turns the main context.
  std::atomic<int> later_first{-1};
  // The value stays -1 until the claim returns, then becomes 1 for a first instance or 0 for one
  // that handed over. The loop below uses it as its end signal.
  std::thread later([&] {
    later_first = claim_single_instance(identifier, {"quillary", "odd|name.qlp"}, [](HandOver) {}).first ? 1 : 0;
  });
  // The monotonic clock counts microseconds, so this is ten seconds from now, whatever happens to
  // the wall clock.
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (later_first == -1 && g_get_monotonic_time() < deadline) g_main_context_iteration(nullptr, FALSE);
  later.join();
  EXPECT_EQ(later_first, 0);
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].arguments.size(), 2u);
  // Both claims run in this process, so the sender's folder is the test's own current folder. The
  // bar in the name must arrive intact.
  EXPECT_EQ(received[0].arguments[1], fs::current_path().string() + "/odd|name.qlp");

  // Once the first instance is gone the next launch is the first again.
  first.guard.reset();
  // This claim can run on the test thread without turning the context, because nobody is left to
  // answer it and it returns as the first.
  auto next = claim_single_instance(identifier, {"quillary"}, [](HandOver) {});
  EXPECT_TRUE(next.first);
  EXPECT_TRUE(next.guard);
  next.guard.reset();

  if (previous.empty()) g_unsetenv("XDG_RUNTIME_DIR");
  else g_setenv("XDG_RUNTIME_DIR", previous.c_str(), TRUE);
  fs::remove_all(runtime);
}

/// Connects to the running instance's socket, sends `bytes` raw and answers
/// what came back: the handled byte, "" when the connection was closed unanswered.
std::string send_raw(const std::string& socket_path, const std::string& bytes) {
  // Zeroed at the start, and the copy below leaves the last byte alone, so the path stays
  // terminated even if it is cut.
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  timeval timeout{5, 0};
  // Five seconds is shorter than the caller's ten-second loop, so an instance that stays silent
  // shows up as "timeout" instead of blocking the thread.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return "no connection";
  }
  // Without MSG_NOSIGNAL, a peer that has already closed would raise SIGPIPE and end the whole
  // test program.
  send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  char answer[8];
  const ssize_t n = recv(fd, answer, sizeof answer, 0);
  close(fd);
  if (n > 0) return std::string(answer, static_cast<std::size_t>(n));
  // Closed (or reset, when the instance closed with our bytes unread); a timeout means it kept us waiting.
  return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? "timeout" : "";
}

TEST(SingleInstance, AnOversizeOrMalformedHandOverIsDroppedUnanswered) {
  char pattern[] = "/tmp/quillary-si-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path runtime = pattern;
  g_setenv("XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
  const std::string identifier = "com.vantor.raw";
  int handovers = 0;
  auto first = claim_single_instance(identifier, {"quillary"}, [&](HandOver) { ++handovers; });
  ASSERT_TRUE(first.guard);
  const std::string socket_path = (runtime / identifier / (identifier + "-sim.sock")).string();

  // The length prefix stays on here, because these bytes go to the socket exactly as they are.
  const std::string good = encode_handover({{"quillary", "a.qlp"}, "/w"});
  const std::pair<std::string, std::string> cases[] = {
      {std::string("\x7f\xff\xff\xff", 4) + good.substr(4), ""},  // claims 2 GiB: refused at once
      {good.substr(0, 4) + std::string(good.size() - 4, '\0'), ""},  // right length, garbage inside
      {good, std::string(1, '\1')},
  };
  for (const auto& [bytes, expected] : cases) {
    std::string answer;
    std::atomic<bool> done{false};
    // The bytes are copied into the lambda under their own name, as a structured binding cannot be
    // captured like an ordinary variable in C++17. The answer is written before done is set, and
    // is read only after the join.
    std::thread sender([&, bytes = bytes] {
      answer = send_raw(socket_path, bytes);
      done = true;
    });
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (!done && g_get_monotonic_time() < deadline) {
      g_main_context_iteration(nullptr, FALSE);
      // A pause of one millisecond keeps the non-blocking loop from using a full core.
      g_usleep(1000);
    }
    sender.join();
    EXPECT_EQ(answer, expected);
  }
  // Three messages were sent and only the well-formed one may reach the callback.
  EXPECT_EQ(handovers, 1);
  first.guard.reset();
  g_unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(runtime);
}

TEST(SingleInstance, AFolderOthersCanEnterIsNotUsed) {
  char pattern[] = "/tmp/quillary-si-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path runtime = pattern;
  const std::string identifier = "com.vantor.open";
  fs::create_directories(runtime / identifier);
  // Set after creation because the umask would otherwise take bits away from the new folder.
  fs::permissions(runtime / identifier, fs::perms::all);
  g_setenv("XDG_RUNTIME_DIR", runtime.c_str(), TRUE);
  auto claim = claim_single_instance(identifier, {"quillary"}, [](HandOver) {});
  // The claim still counts as first, so the program can start, but it holds no guard and later
  // launches cannot reach it.
  EXPECT_TRUE(claim.first);
  EXPECT_FALSE(claim.guard) << "no lock or socket in a folder others may write to";
  EXPECT_FALSE(fs::exists(runtime / identifier / (identifier + "-sim.lock")));
  g_unsetenv("XDG_RUNTIME_DIR");
  fs::remove_all(runtime);
}

}  // namespace
}  // namespace quillary::platform
