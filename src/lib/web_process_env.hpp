#pragma once
// The environment the web view's processes start with.
//
// Every frame that repaints part of the page paints into fresh buffers, some
// megabytes when a piece is placed on the largest boards. WebKit's own
// allocator hands freed memory back to the system between frames, so the
// next frame takes every page of it again as a page fault: some 1,200 per
// piece placed, 11 ms of a click on a virtual machine where a fault costs
// about 10 µs. With the C library's malloc, which keeps up to
// `kTrimThreshold` of freed memory and takes blocks under
// `kMmapThreshold` from its heap, the next frame reuses the same pages.
#include <cstddef>

namespace brennix {

inline constexpr std::size_t kMmapThreshold = std::size_t{32} << 20;
inline constexpr std::size_t kTrimThreshold = std::size_t{128} << 20;

// Sets `Malloc=1` (WebKit allocates through malloc) and the C library's
// `GLIBC_TUNABLES` for the processes WebKit starts from now on; a value the
// user set is left as it is. Call before the first web view is created.
void prepare_web_process_environment();

}  // namespace brennix
