#include "sorted_json.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

namespace {

TEST(SortedJson, SortsKeysByBytesAtEveryDepth) {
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

}  // namespace
