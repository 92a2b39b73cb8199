// The WebAssembly module's surface: functions named as the engine names them,
// taking and returning JSON text; predicates return booleans.
#include <emscripten/bind.h>

#include <string>

#include "engine_info.hpp"

namespace {

std::string engineVersion() { return std::string(brennix::engine::kEngineVersion); }

}  // namespace

EMSCRIPTEN_BINDINGS(brennix_engine) {
  emscripten::function("engineVersion", &engineVersion);
}
