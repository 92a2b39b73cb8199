/*
 * Checks the helpers that read fields from a request body. They never fail on a wrong type: a
 * field that is missing or of another type gives empty text, no value or the caller's default, so
 * the request handlers need no type checks of their own.
 */
#include "request_fields.hpp"

#include <gtest/gtest.h>

#include <boost/json/parse.hpp>

#include <limits>

namespace brennix::db {
namespace {

TEST(RequestFields, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  const Case cases[] = {
      {"  alice  ", "alice"},
      {"\t\r\nalice\v\f", "alice"},
      {"\u00a0alice\u3000", "alice"},          // no-break and ideographic space
      {"\u2000\u200a\u2028\u2029alice\u202f\u205f\u1680\u0085", "alice"},
      {"al ice", "al ice"},
      {"\u200balice\ufeff", "\u200balice\ufeff"},  // zero-width characters are not white space
      {"   ", ""},
      {"", ""},
      {"Zoë\u00a0", "Zoë"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.text), c.trimmed) << c.text;
}

TEST(RequestFields, TextFieldsTakeOnlyStrings) {
  const auto body = boost::json::parse(R"({"a": "x", "n": 5, "z": null, "o": {}})");
  EXPECT_EQ(text_field(body, "a"), "x");
  EXPECT_EQ(text_field(body, "n"), "");
  EXPECT_EQ(text_field(body, "missing"), "");
  // The optional form keeps apart what text_field merges: null gives no value, while an empty
  // string that was sent is returned as empty.
  EXPECT_FALSE(optional_text_field(body, "z"));
  EXPECT_EQ(optional_text_field(boost::json::parse(R"({"t": ""})"), "t"), "");
  EXPECT_EQ(text_field(boost::json::parse(R"(["a"])"), "0"), "");
}

TEST(RequestFields, IntegerFieldsTakeOnlyIntegersInSignedRange) {
  struct Case {
    const char* body;
    std::int64_t value;
  };
  // The largest signed value passes and one more gives the default. 5.0 and 5e0 are parsed as
  // doubles, so they are refused although they are whole. With the default of 0, a sent 0 looks
  // the same as a missing field.
  const Case cases[] = {
      {R"({"id": 5})", 5},
      {R"({"id": -3})", -3},
      {R"({"id": 9223372036854775807})", std::numeric_limits<std::int64_t>::max()},
      {R"({"id": 9223372036854775808})", 0},
      {R"({"id": 5.5})", 0},
      {R"({"id": 5.0})", 0},
      {R"({"id": 5e0})", 0},
      {R"({"id": "5"})", 0},
      {R"({"id": true})", 0},
      {R"({"id": null})", 0},
      {R"({})", 0},
      {R"(7)", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(integer_field(boost::json::parse(c.body), "id"), c.value) << c.body;
  EXPECT_EQ(integer_field(boost::json::parse("{}"), "id", 1), 1);
}

}  // namespace
}  // namespace brennix::db
