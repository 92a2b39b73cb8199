#pragma once
// The self-check: does this game's LAN server already answer on this PC?
#include <chrono>
#include <cstdint>

namespace brennix::lan {

// True only when 127.0.0.1:`port` answers GET /brennix-lan/hello with status
// 200 and a hello of this game (name "brennix", ok true, the same port). Blocks
// the caller: at most `connect_timeout`, then `io_timeout` each for writing
// and for reading.
bool probe_local_server(std::uint16_t port, std::chrono::milliseconds connect_timeout,
                        std::chrono::milliseconds io_timeout);

}  // namespace brennix::lan
