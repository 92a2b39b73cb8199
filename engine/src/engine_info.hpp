#pragma once
#include <string_view>

namespace brennix::engine {

// The rules engine's version: the product version it ships with, from the
// build (the project's version in CMakeLists.txt, BRENNIX_VERSION).
inline constexpr std::string_view kEngineVersion = BRENNIX_VERSION;

}  // namespace brennix::engine
