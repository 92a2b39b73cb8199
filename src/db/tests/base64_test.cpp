/*
 * Holds the Base64 codec to one spelling per byte string: sample bytes must survive encoding and
 * decoding, and near misses such as lost padding, stray whitespace or the URL alphabet must throw
 * StoreError.
 */
#include "base64.hpp"

#include <gtest/gtest.h>

#include "store_error.hpp"

namespace brennix::db {
namespace {

std::string encode(std::string_view text) {
  return base64_encode(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

std::string decode(std::string_view text) {
  const auto bytes = base64_decode(text);
  return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, RoundTripsWithStandardPadding) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""}, {"a", "YQ=="}, {"ab", "YWI="}, {"abc", "YWJj"}, {std::string("\0\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(encode(bytes), text);
    EXPECT_EQ(decode(text), bytes);
  }
}

TEST(Base64, RefusesAnythingButTheOneCanonicalSpelling) {
  // YR== fails on its spare bits: one byte uses two bits of R (010001), and the last four must be
  // zero.
  for (const char* text : {"YQ", "YQ=", "YQ===", "Y===", "====", "YR==", "YWJ=", " YQ==", "YQ==\n", "YQ==YQ==",
                           "Y-I=", "YW_j", "not base64!"}) {
    EXPECT_THROW(decode(text), StoreError) << text;
  }
}

}  // namespace
}  // namespace brennix::db
