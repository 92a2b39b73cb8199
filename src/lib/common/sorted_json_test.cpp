/*
 * Parses or builds small values and compares the exact text written, covering member order,
 * escaping and the replacement of what JSON cannot express.
 */
#include "sorted_json.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SortedJson, SortsKeysByBytesAtEveryDepth) {
  // The third row's accented key has the bytes C3 A9: compared as unsigned bytes it follows e
  // (65), while signed bytes would put it first.
  const struct {
    const char* input;
    const char* expected;
  } cases[] = {
      {R"({"b":1,"a":2,"B":3})", R"({"B":3,"a":2,"b":1})"},
      {R"({"z":{"y":[{"d":1,"c":2}],"x":null}})", R"({"z":{"x":null,"y":[{"c":2,"d":1}]}})"},
      {R"({"\u00e9":1,"e":2})", "{\"e\":2,\"\xc3\xa9\":1}"},
      {R"([3,"t",true,1.5])", R"([3,"t",true,1.5E0])"},
      {R"({"q\"uote":"a\nb"})", R"({"q\"uote":"a\nb"})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brennix::serialize_sorted(boost::json::parse(c.input)), c.expected) << c.input;
  }
}

// Text that reached the native side from a file, not through a JSON parser,
// still comes out as JSON the page can parse.
TEST(SortedJson, WritesOnlyWhatJsonCanHold) {
  boost::json::object object;
  object["name"] = boost::json::string(std::string_view("bad \xff end"));
  // C3 opens a two-byte sequence that never gets its second byte, so it comes out as one U+FFFD.
  object[std::string_view("key \xc3")] = 1;
  object["far"] = boost::json::array{std::numeric_limits<double>::infinity(),
                                     -std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::quiet_NaN(), 2.5};
  const std::string text = brennix::serialize_sorted(object);
  EXPECT_EQ(text, "{\"far\":[null,null,null,2.5E0],\"key \xEF\xBF\xBD\":1,\"name\":\"bad \xEF\xBF\xBD end\"}");
  // With an error code given, parse reports bad text there instead of throwing.
  boost::system::error_code error;
  boost::json::parse(text, error);
  EXPECT_FALSE(error) << error.message();
}

}  // namespace
