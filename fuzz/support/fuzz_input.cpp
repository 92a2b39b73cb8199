/*
 * Prints the broken property and its detail to stderr, then aborts, which libFuzzer records as a
 * crash.
 */
#include "fuzz_input.hpp"

#include <cstdio>
#include <cstdlib>

namespace brennix::fuzz {

void fail(std::string_view what, std::string_view detail) {
  std::fprintf(stderr, "fuzz property broken: %.*s\n%.*s\n", static_cast<int>(what.size()), what.data(),
               static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace brennix::fuzz
