#pragma once
// The module's one engine, for exports defined outside bindings.cpp.
#include <functional>
#include <string>

#include "engine_api.hpp"

namespace brennix::wasm {

// Runs one call on the module's engine; an exception that escapes becomes
// `failure`, its reason in lastError(), as for every other export.
std::string guardedText(std::string failure, const std::function<std::string(engine::EngineApi&)>& call);

}  // namespace brennix::wasm
