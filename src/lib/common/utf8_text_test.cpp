/*
 * Feeds every row to both the check and the repair; well-formed rows must come back unchanged.
 */
#include "utf8_text.hpp"

#include <gtest/gtest.h>

namespace {

TEST(Utf8Text, TellsWellFormedTextAndReplacesWhatIsNot) {
  // The row with a NUL inside needs a view of explicit length, as a plain literal would end after
  // 4 bytes. The surrogate row holds three bad bytes and so expects three replacements.
  const struct {
    std::string_view text;
    bool valid;
    std::string_view repaired;
  } cases[] = {
      {"plain", true, "plain"},
      {"caf\xC3\xA9 \xF0\x9F\x8E\xB2", true, "caf\xC3\xA9 \xF0\x9F\x8E\xB2"},
      {std::string_view("nul \0 inside", 12), true, std::string_view("nul \0 inside", 12)},
      {"lone \xFF byte", false, "lone \xEF\xBF\xBD byte"},
      {"surrogate \xED\xA0\x80", false, "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"overlong \xC0\xAF", false, "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"beyond \xF4\x90\x80\x80", false, "beyond \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"cut \xE2\x82", false, "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brennix::is_valid_utf8(c.text), c.valid) << c.text;
    EXPECT_EQ(brennix::valid_utf8(c.text), c.repaired) << c.text;
  }
}

}  // namespace
