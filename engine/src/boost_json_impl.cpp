// The WebAssembly build has no compiled Boost.JSON library, so this one unit
// compiles its sources into the module.
#include <boost/json/src.hpp>
