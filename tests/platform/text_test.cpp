/*
 * Checks three text helpers with tables of input and expected output: recognising project file
 * names, turning arbitrary bytes into valid UTF-8, and base64 in both directions. The inputs lean
 * towards bytes that are not text, since file names and file contents can hold them.
 */
#include "platform/text.h"

#include <gtest/gtest.h>

namespace quillary::platform {
namespace {

TEST(ProjectFileName, IsTheUnicodeLowerCaseFormEndingInDotQlp) {
  const std::pair<std::string, bool> cases[] = {
      {"book.qlp", true},
      {"/home/u/Book.QLP", true},
      {"relative/Ünïcödé.Qlp", true},
      {"\xC4\xB0stanbul.QLP", true},  // a capital whose lower case is longer
      {"bad\xFF" "bytes.qlp", true},   // bytes that are not UTF-8 still get an answer
      {".qlp", true},
      {"book.qlp.txt", false},
      {"bookqlp", false},
      {"book.qlp ", false},
      {"qlp", false},
      {"", false},
      {"book.q\xEF\xBD\x8Cp", false},  // a fullwidth letter is not the letter
  };
  for (const auto& [name, project] : cases) EXPECT_EQ(is_project_file_name(name), project) << name;
}

// Replacement goes byte by byte, not once per broken sequence: the three bytes of a surrogate give
// three replacement characters.
TEST(ValidUtf8, ReplacesEachByteThatStartsNoValidSequenceAndKeepsZeroBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain", "plain"},
      {"caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x9C\x93 \xF0\x9F\x98\x80"},
      {std::string("a\0b", 3), std::string("a\0b", 3)},
      {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},    // an overlong form
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"end\xE2\x9C", "end\xEF\xBF\xBD\xEF\xBF\xBD"},  // cut short
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(to_valid_utf8(bytes), text) << bytes;
}

TEST(Base64, RoundTripsAnyBytesAndRefusesWhatIsNotBase64) {
  // The length is given because the literal holds a zero byte, where a plain conversion would
  // stop.
  const std::string bytes("PK\x03\x04\0\xFF\x80", 7);
  // Six bytes fill eight characters, and the seventh needs two more plus "==".
  EXPECT_EQ(base64_encode(bytes), "UEsDBAD/gA==");
  EXPECT_EQ(base64_decode("UEsDBAD/gA=="), bytes);
  EXPECT_EQ(base64_decode("UEsDBAD/gA"), bytes) << "padding is optional";
  EXPECT_EQ(base64_decode(""), std::string());
  for (const char* bad : {"not base64!", "TVo=x", "T", "TV===", "TVo-", "TV o"})
    EXPECT_FALSE(base64_decode(bad).has_value()) << bad;
}

}  // namespace
}  // namespace quillary::platform
