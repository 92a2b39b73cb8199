#pragma once
#include <string_view>

namespace brennix::engine {

// The rules engine's version: the product version it ships with.
inline constexpr std::string_view kEngineVersion = "0.5.1";

}  // namespace brennix::engine
