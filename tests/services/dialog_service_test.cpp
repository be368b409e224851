/*
 * Checks the dialog operations that the page can call, without showing a window. The fixture gives
 * the service a fake that answers inside the call and records its options, so a test sets the
 * answer, calls an operation, then compares the returned JSON with what reached the fake. Two
 * helpers, the file filter pattern and path joining, are checked with plain tables.
 */
#include "services/dialog_service.h"

#include <gtest/gtest.h>

#include "services/path_service.h"
#include "services/service_call.h"

namespace quillary::services {
namespace {

using shell::Json;
using testing::call_service;

// Each letter becomes a bracket pair holding both cases, while digits and dots stay as they are.
// An empty extension matches everything, as "*" does.
TEST(FilterPattern, MatchesTheExtensionInAnyLetterCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"qlp", "*.[qQ][lL][pP]"}, {"QLP", "*.[qQ][lL][pP]"}, {"mp3", "*.[mM][pP]3"},
      {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"}, {"*", "*"}, {"", "*"},
  };
  for (const auto& [extension, pattern] : cases) EXPECT_EQ(platform::case_insensitive_pattern(extension), pattern);
}

/// Dialogs that answer at once with what the test set, and keep what they were asked.
struct FakeDialogs final : platform::Dialogs {
  // No value means the user cancelled. Tests set this before each call, and both open and save
  // read it.
  platform::ChosenPaths answer;
  platform::OpenDialogOptions last_open;
  platform::SaveDialogOptions last_save;
  std::vector<std::string> messages;
  void message(const std::string& title, const std::string& text, platform::MessageKind kind,
               std::function<void()> closed) override {
    // The kind is stored as its number, so one string comparison covers title, text and kind.
    messages.push_back(title + "|" + text + "|" + std::to_string(static_cast<int>(kind)));
    // Called before returning, so the service has its answer without an event loop.
    closed();
  }
  void open(const platform::OpenDialogOptions& options, std::function<void(platform::ChosenPaths)> done) override {
    last_open = options;
    done(answer);
  }
  void save(const platform::SaveDialogOptions& options, std::function<void(std::optional<std::string>)> done) override {
    last_save = options;
    // A save yields one path, so only the first of the chosen paths counts. A cancelled dialog and
    // an empty list both give nothing.
    done(answer && !answer->empty() ? std::optional<std::string>(answer->front()) : std::nullopt);
  }
};

class DialogServiceTest : public ::testing::Test {
 protected:
  DialogServiceTest() {
    auto owned = std::make_unique<FakeDialogs>();
    // The raw pointer is taken before ownership moves to the service. It stays usable only as long
    // as the service lives.
    dialogs = owned.get();
    service = std::make_unique<DialogService>(std::move(owned));
  }
  FakeDialogs* dialogs;
  std::unique_ptr<DialogService> service;
};

TEST_F(DialogServiceTest, OpenAnswersAPathAListOrNull) {
  struct Case {
    bool multiple;
    platform::ChosenPaths chosen;
    Json answer;
  };
  // The answer's shape follows the multiple flag: a single path is a string, several are an array.
  // Cancelling gives null in both modes, not an empty array.
  const Case cases[] = {
      {false, std::vector<std::string>{"/a.qlp"}, "/a.qlp"},
      {true, std::vector<std::string>{"/x.txt", "/y.txt"}, Json::array({"/x.txt", "/y.txt"})},
      {false, std::nullopt, nullptr},
      {true, std::nullopt, nullptr},
  };
  // One good filter, one without extensions and one that is not even an object. The last two must
  // not make the call fail.
  const Json filters = Json::parse(R"([{"name":"Project","extensions":["qlp"]},{"name":"bad"},7])");
  for (const auto& c : cases) {
    dialogs->answer = c.chosen;
    auto answer = call_service(*service, "open", {{"multiple", c.multiple}, {"filters", filters}});
    ASSERT_TRUE(answer.ok());
    EXPECT_EQ(answer.value(), c.answer);
  }
  ASSERT_EQ(dialogs->last_open.filters.size(), 1u);  // malformed filters are passed over
  EXPECT_EQ(dialogs->last_open.filters[0].extensions, std::vector<std::string>{"qlp"});
}

TEST_F(DialogServiceTest, SaveAndMessage) {
  dialogs->answer = std::vector<std::string>{"/home/ann/Book.qlp"};
  EXPECT_EQ(call_service(*service, "save", {{"defaultPath", "Untitled.qlp"}}).value(), Json("/home/ann/Book.qlp"));
  EXPECT_EQ(dialogs->last_save.default_path, "Untitled.qlp");
  // Clearing the answer plays a cancelled dialog, and the empty argument object shows that the
  // default path is optional.
  dialogs->answer.reset();
  EXPECT_EQ(call_service(*service, "save", Json::object()).value(), Json(nullptr));

  EXPECT_EQ(call_service(*service, "message", {{"message", "Could not save."}, {"title", "Quillary"}, {"kind", "error"}})
                .value(),
            Json(nullptr));
  EXPECT_EQ(dialogs->messages, std::vector<std::string>{"Quillary|Could not save.|2"});
  // The text is required, and a title alone is refused.
  EXPECT_FALSE(call_service(*service, "message", {{"title", "no text"}}).ok());
}

// Slashes where two pieces meet collapse into one, and empty pieces add none: "/home/ann/" with
// "/book" gives "/home/ann/book". The leading slash of the first piece survives, so an absolute
// path stays absolute.
TEST(JoinPath, OneSeparatorBetweenPieces) {
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"/home/ann/Downloads", "setup.exe"}, "/home/ann/Downloads/setup.exe"},
      {{"/home/ann/", "/book", "pages"}, "/home/ann/book/pages"},
      {{"", "a", "", "b"}, "a/b"},
      {{"/"}, "/"},
      {{}, ""},
  };
  for (const auto& [pieces, joined] : cases) EXPECT_EQ(join_path(pieces), joined);
}

}  // namespace
}  // namespace quillary::services
