// Registers the module's surface (module_exports.hpp) with Embind: each
// entry becomes a function of the module that takes text for the engine's
// text arguments and turns an exception that escapes the engine into the
// entry's failure value, its reason in lastError().
#include <emscripten/bind.h>

#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "engine_info.hpp"
#include "module_exports.hpp"
#include "random_source.hpp"

namespace brennix::wasm {
namespace {

struct Module {
  std::unique_ptr<engine::RandomSource> random = std::make_unique<engine::OsSeededRandom>();
  engine::SystemClock clock;
  EngineApi api{*random, clock};
  std::string thrown;  // the reason of a failure that escaped the engine as an exception
};

Module& module() {
  static Module instance;
  return instance;
}

// Text crosses the boundary as std::string; the engine reads views of it.
template <class T>
struct Wire {
  using type = T;
};
template <>
struct Wire<std::string_view> {
  using type = std::string;
};

template <class R>
R failureOf(int number) {
  if constexpr (std::is_same_v<R, std::string>)
    return "{\"error\":\"The engine failed.\"}";
  else if constexpr (std::is_same_v<R, bool>)
    return false;
  else
    return static_cast<R>(number);
}

// Keeps the reason of the exception being handled; one function for every
// export, so that each export's own handler is a single call.
[[gnu::noinline]] void noteThrown() {
  try {
    throw;
  } catch (const std::exception& error) {
    module().thrown = std::string("The engine failed: ") + error.what();
  } catch (...) {
    module().thrown = "The engine failed.";
  }
}

template <auto Method, int Failure, class R, class... A>
R guarded(typename Wire<A>::type... args) {
  Module& m = module();
  m.thrown.clear();
  try {
    return (m.api.*Method)(args...);
  } catch (...) {
    noteThrown();
  }
  return failureOf<R>(Failure);
}

template <auto Method, int Failure, class M = decltype(Method)>
struct Entry;
template <auto Method, int Failure, class R, class... A>
struct Entry<Method, Failure, R (EngineApi::*)(A...)> {
  static constexpr auto call = &guarded<Method, Failure, R, A...>;
};
template <auto Method, int Failure, class R, class... A>
struct Entry<Method, Failure, R (EngineApi::*)(A...) const> {
  static constexpr auto call = &guarded<Method, Failure, R, A...>;
};

struct Registrar {
  template <auto Function>
  void exported(const char* name) {
    emscripten::function(name, Function);
  }
  template <auto Method, int Failure = -1>
  void member(const char* name) {
    emscripten::function(name, Entry<Method, Failure>::call);
  }
};

}  // namespace

std::string engineVersion() { return std::string(engine::kEngineVersion); }

std::string lastError() { return module().thrown.empty() ? module().api.lastError() : module().thrown; }

void seedRandom(double seed) {
  Module& m = module();
  m.random = std::make_unique<engine::SeededRandom>(static_cast<std::uint64_t>(seed));
  m.api.useRandom(*m.random);
}

}  // namespace brennix::wasm

EMSCRIPTEN_BINDINGS(brennix_engine) {
  brennix::wasm::Registrar registrar;
  brennix::wasm::forEachExport(registrar);
}
