#pragma once
// The fuzzers' view of their input: text, split where a target takes two
// parts (a name and its JSON argument, say) at the first newline.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

namespace brennix::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The text before the first newline, and the rest; the rest is empty without one.
inline std::pair<std::string_view, std::string_view> split_line(std::string_view text) {
  const auto newline = text.find('\n');
  if (newline == std::string_view::npos) return {text, {}};
  return {text.substr(0, newline), text.substr(newline + 1)};
}

// Ends the run as a finding: libFuzzer keeps the input that got here.
[[noreturn]] void fail(std::string_view what, std::string_view detail = {});

}  // namespace brennix::fuzz
