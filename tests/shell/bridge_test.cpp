// The bridge without a window: who may call, how names are refused, and that the
// page's reply object is only ever touched on the main thread.
#include "shell/bridge.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace quillary::shell {
namespace {

/// A main loop the test turns by hand. A task posted from another thread blocks
/// its poster until the main thread has run it (and let go of it).
class HandLoop final : public platform::EventLoop {
 public:
  void run() override {}
  void quit() override {}
  void post(std::function<void()> task) override {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_tasks.push_back(std::move(task));
    const std::size_t mine = ++m_posted;
    m_changed.notify_all();
    if (std::this_thread::get_id() != m_main)
      m_changed.wait_for(lock, std::chrono::seconds(5), [&] { return m_done >= mine; });
  }
  /// Run every queued task; wait up to `wait` for the first one.
  void run_pending(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait_for(lock, wait, [&] { return !m_tasks.empty(); });
    while (!m_tasks.empty()) {
      {
        auto task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
      }  // the task is gone before its poster goes on
      lock.lock();
      ++m_done;
      m_changed.notify_all();
    }
  }

 private:
  const std::thread::id m_main = std::this_thread::get_id();
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::function<void()>> m_tasks;
  std::size_t m_posted = 0, m_done = 0;
};

struct ReplyLog {
  std::mutex mutex;
  std::vector<std::string> answers;  // "ok <json>" or "error <text>"
  std::thread::id destroyed_on;
  bool destroyed = false;
};

class LoggedReply final : public platform::MessageReply {
 public:
  explicit LoggedReply(std::shared_ptr<ReplyLog> log) : m_log(std::move(log)) {}
  ~LoggedReply() override {
    std::lock_guard<std::mutex> lock(m_log->mutex);
    m_log->destroyed = true;
    m_log->destroyed_on = std::this_thread::get_id();
  }
  void resolve(const std::string& json) override { add("ok " + json); }
  void reject(const std::string& text) override { add("error " + text); }

 private:
  void add(std::string line) {
    std::lock_guard<std::mutex> lock(m_log->mutex);
    m_log->answers.push_back(std::move(line));
  }
  std::shared_ptr<ReplyLog> m_log;
};

/// "fs": answers from a thread of its own, as the real file service does.
class WorkerService final : public Service {
 public:
  ~WorkerService() override {
    for (auto& thread : m_threads) thread.join();
  }
  std::string name() const override { return "fs"; }
  /// Answers the `text` argument when there is one.
  void invoke(const std::string&, const Call& call, Responder responder) override {
    Json answer = call.args.contains("text") ? call.args["text"] : Json("from a worker");
    m_threads.emplace_back([responder = std::move(responder), answer]() mutable { responder.resolve(answer); });
  }
  void join() {
    for (auto& thread : m_threads) thread.join();
    m_threads.clear();
  }

 private:
  std::vector<std::thread> m_threads;
};

constexpr const char* kPage = "quillary://localhost/index.html";

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest()
      : table(context::PermissionTable::build({"https://api.example.test", "https://example.test",
                                               "https://download.example.test"})),
        bridge(table, loop, "main", "quillary://localhost") {
    auto owned = std::make_unique<WorkerService>();
    worker = owned.get();
    bridge.add_service(std::move(owned));
  }

  /// Posts `body` from `page` and returns what the page was answered.
  std::shared_ptr<ReplyLog> send(const std::string& body, const std::string& page = kPage,
                                 std::optional<std::string> payload = std::nullopt) {
    auto log = std::make_shared<ReplyLog>();
    bridge.on_message(platform::PageMessage{body, page, std::move(payload)}, std::make_unique<LoggedReply>(log));
    loop.run_pending(std::chrono::seconds(2));
    worker->join();
    loop.run_pending();
    return log;
  }

  static std::string call(const std::string& cmd) { return Json{{"cmd", cmd}, {"args", Json::object()}}.dump(); }

  HandLoop loop;
  context::PermissionTable table;
  Bridge bridge;
  WorkerService* worker = nullptr;
};

TEST_F(BridgeTest, AnAnswerFromAWorkerReachesThePageAndTheReplyStaysOnTheMainThread) {
  auto log = send(call("fs:read_file"));
  std::lock_guard<std::mutex> lock(log->mutex);
  ASSERT_EQ(log->answers, std::vector<std::string>{"ok \"from a worker\""});
  ASSERT_TRUE(log->destroyed);
  EXPECT_EQ(log->destroyed_on, std::this_thread::get_id());
}

TEST_F(BridgeTest, RefusesWithTheTextsThePageExpects) {
  const struct {
    std::string body;
    std::string page;
    std::string answer;
  } cases[] = {
      {call("launch_file"), kPage, "error Command launch_file not found"},  // no command handler here
      {call("Launch_File"), kPage, "error Command Launch_File not found"},
      {call("opener:reveal_in_folder"), kPage, "error Command opener:reveal_in_folder not allowed by ACL"},
      {call("window:set_position"), kPage, "error Command window:set_position not allowed by ACL"},
      // Granted, but no such service is registered.
      {call("webview:toggle_developer_tools"), kPage, "error Command webview:toggle_developer_tools not found"},
      // A window that no longer shows our page (a top-level data: or foreign page).
      {call("fs:read_file"), "https://example.test/", "error Command fs:read_file not allowed by ACL"},
      {call("fs:read_file"), "data:text/html,x", "error Command fs:read_file not allowed by ACL"},
      {call("fs:read_file"), "quillary://localhost.evil/", "error Command fs:read_file not allowed by ACL"},
      {"not json", kPage, "error malformed call"},
  };
  for (const auto& c : cases) {
    auto log = send(c.body, c.page);
    std::lock_guard<std::mutex> lock(log->mutex);
    EXPECT_EQ(log->answers, std::vector<std::string>{c.answer}) << c.body << " from " << c.page;
    EXPECT_TRUE(log->destroyed);
  }
}

TEST_F(BridgeTest, ALongTextBesideTheCallBecomesItsArgumentOnlyWhenItArrivedWhole) {
  // 18 UTF-16 units: "é" is one, the emoji two; quotes, a newline and a backslash stand unescaped.
  const std::string text = "caf\xC3\xA9 \xF0\x9F\x98\x80 \"quoted\"\n\\";
  auto head = [](Json extra) {
    Json call{{"cmd", "fs:write_text_file"}, {"args", {{"path", "/tmp/x"}}}};
    if (extra.is_object()) call.update(extra);
    return call.dump();
  };
  const std::string whole = "ok " + Json(text).dump();
  const struct {
    std::string body;
    std::optional<std::string> payload;
    std::string answer;
  } cases[] = {
      {head({{"raw", "text"}, {"rawLength", 18}}), text, whole},
      {head({{"raw", "text"}, {"rawLength", 18}}), std::string(text.c_str(), 5) + std::string(1, '\0') + text.substr(6),
       "ok " + Json(std::string(text.c_str(), 5) + std::string(1, '\0') + text.substr(6)).dump()},
      // Cut short, or longer than the page sent.
      {head({{"raw", "text"}, {"rawLength", 19}}), text, "error malformed call"},
      {head({{"raw", "text"}, {"rawLength", 18}}), text.substr(0, text.size() - 1), "error malformed call"},
      // Named but absent, present but not named, no length, or a name the call already has.
      {head({{"raw", "text"}, {"rawLength", 18}}), std::nullopt, "error malformed call"},
      {head(Json::object()), text, "error malformed call"},
      {head({{"raw", "text"}}), text, "error malformed call"},
      {head({{"raw", "text"}, {"rawLength", "18"}}), text, "error malformed call"},
      {head({{"raw", "path"}, {"rawLength", 18}}), text, "error malformed call"},
      {head({{"raw", 1}, {"rawLength", 18}}), text, "error malformed call"},
  };
  for (const auto& c : cases) {
    auto log = send(c.body, kPage, c.payload);
    std::lock_guard<std::mutex> lock(log->mutex);
    EXPECT_EQ(log->answers, std::vector<std::string>{c.answer}) << c.body;
  }
}

}  // namespace
}  // namespace quillary::shell
