#include "services/host_commands.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

namespace quillary::services {
namespace {

using shell::Json;

TEST(LaunchFile, AnswersTheFirstProjectArgumentUnchanged) {
  struct Case {
    std::vector<std::string> arguments;
    std::optional<std::string> answer;
  };
  const Case cases[] = {
      {{"/usr/bin/quillary"}, std::nullopt},
      {{"/usr/bin/quillary", "Novel.QLP"}, "Novel.QLP"},
      {{"/opt/app.qlp"}, std::nullopt},  // the program path is never the answer
      {{"/opt/app.qlp", "notes.txt", "book.qlp"}, "book.qlp"},
      {{"q", "first.qlp", "second.qlp"}, "first.qlp"},
      {{"q", "book.qlp.bak", "bookqlp", "x.qlpx"}, std::nullopt},
      {{"q", "rel/dir/My Book.Qlp"}, "rel/dir/My Book.Qlp"},
      {{"q", "bad\xFF.qlp"}, "bad\xFF.qlp"},  // not UTF-8: still recognised, answered as given
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_project_argument(c.arguments), c.answer) << ::testing::PrintToString(c.arguments);
  }
}

/// A credential store in memory that records the order of its calls.
struct FakeSecrets final : platform::SecretStore {
  std::mutex mutex;
  std::vector<std::string> calls;
  std::optional<std::string> secret;
  std::optional<std::string> failure;  // every call fails with this text

  platform::Status store(const std::string& value) override {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back("store");
    if (failure) return platform::host_error(*failure);
    secret = value;
    return platform::ok_status();
  }
  platform::Result<std::optional<std::string>> read() override {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back("read");
    if (failure) return platform::host_error(*failure);
    return secret;
  }
  platform::Status remove() override {
    std::lock_guard<std::mutex> lock(mutex);
    calls.push_back("remove");
    if (failure) return platform::host_error(*failure);
    secret.reset();
    return platform::ok_status();
  }
};

class TokenCommandsTest : public ::testing::Test {
 protected:
  TokenCommandsTest() {
    auto store = std::make_unique<FakeSecrets>();
    secrets = store.get();
    commands = std::make_unique<HostCommands>(std::vector<std::string>{"quillary"}, std::move(store));
  }

  /// Start a command; the future holds its answer.
  std::future<platform::Result<Json>> start(const std::string& command, Json args = Json::object()) {
    auto promise = std::make_shared<std::promise<platform::Result<Json>>>();
    auto future = promise->get_future();
    shell::Call call;
    call.command = command;
    call.args = std::move(args);
    shell::Responder responder([promise](platform::Result<Json> result) { promise->set_value(result); });
    EXPECT_TRUE(commands->invoke(call, responder)) << command;
    return future;
  }
  platform::Result<Json> run(const std::string& command, Json args = Json::object()) {
    return start(command, std::move(args)).get();
  }

  FakeSecrets* secrets = nullptr;
  std::unique_ptr<HostCommands> commands;
};

TEST_F(TokenCommandsTest, StoreReadDeleteRunInTheOrderCalled) {
  // Started together, answered in order: each sees the one before it.
  auto first_read = start("read_token");
  auto store_a = start("store_token", {{"token", "alpha"}});
  auto store_b = start("store_token", {{"token", "beta"}});
  auto read_b = start("read_token");
  auto removed = start("delete_token");
  auto read_none = start("read_token");
  auto remove_again = start("delete_token");
  EXPECT_EQ(first_read.get().value(), Json(nullptr));
  EXPECT_EQ(store_a.get().value(), Json(nullptr));
  EXPECT_EQ(store_b.get().value(), Json(nullptr));
  EXPECT_EQ(read_b.get().value(), Json("beta"));
  EXPECT_EQ(removed.get().value(), Json(nullptr));
  EXPECT_EQ(read_none.get().value(), Json(nullptr));
  EXPECT_EQ(remove_again.get().value(), Json(nullptr));
  EXPECT_EQ(secrets->calls, (std::vector<std::string>{"read", "store", "store", "read", "remove", "read", "remove"}));
}

TEST_F(TokenCommandsTest, StoreWithoutATextTokenIsRejectedAndStoresNothing) {
  for (const Json& args : {Json::object(), Json{{"token", 42}}, Json{{"token", nullptr}}, Json{{"secret", "x"}}}) {
    auto answer = run("store_token", args);
    ASSERT_FALSE(answer.ok()) << args;
    EXPECT_FALSE(answer.error().message.empty());
  }
  EXPECT_TRUE(secrets->calls.empty());
}

TEST_F(TokenCommandsTest, AStoreFailureIsReportedWithoutTheToken) {
  const std::string token = "eyJhbGciOi.secret-part.sig";
  secrets->failure = "the keyring refused to save " + token + " (locked)";
  auto answer = run("store_token", {{"token", token}});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error().message.find(token), std::string::npos) << answer.error().message;
  EXPECT_NE(answer.error().message.find("locked"), std::string::npos);
  EXPECT_FALSE(run("read_token").ok());
  EXPECT_FALSE(run("delete_token").ok());
}

TEST_F(TokenCommandsTest, OtherNamesAreNotHandled) {
  for (const char* name : {"Launch_file", "launch_files", "read_tokens", "STORE_TOKEN", ""}) {
    shell::Call call;
    call.command = name;
    bool answered = false;
    shell::Responder responder([&answered](platform::Result<Json>) { answered = true; });
    EXPECT_FALSE(commands->invoke(call, responder)) << name;
    responder = shell::Responder([](platform::Result<Json>) {});
    EXPECT_FALSE(answered) << name;
  }
}

}  // namespace
}  // namespace quillary::services
