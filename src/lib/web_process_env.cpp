/*
 * Fills in two allocator variables through setenv, whose zero overwrite argument keeps any value
 * already present, even an empty one.
 */
#include "web_process_env.hpp"

#include <cstdlib>
#include <string>

namespace brennix {

void prepare_web_process_environment() {
  ::setenv("Malloc", "1", /*overwrite=*/0);
  const std::string tunables = "glibc.malloc.mmap_threshold=" + std::to_string(kMmapThreshold) +
                               ":glibc.malloc.trim_threshold=" + std::to_string(kTrimThreshold);
  ::setenv("GLIBC_TUNABLES", tunables.c_str(), /*overwrite=*/0);
}

}  // namespace brennix
