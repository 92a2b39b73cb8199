#pragma once
// This PC's IPv4 LAN addresses, in the order in which others should try them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brennix::lan {

using Ipv4Bytes = std::array<std::uint8_t, 4>;

// 0 for 192.168.*, 1 for 10.*, 3 for 172.16.* to 172.31.*, 2 for the rest.
int address_rank(std::string_view address);

// Drops loopback and link-local addresses, writes the rest as dotted text,
// sorts them by rank and then by text, and removes repeats.
std::vector<std::string> order_lan_addresses(const std::vector<Ipv4Bytes>& addresses);

// order_lan_addresses of every interface address the system lists; empty when
// the system cannot list them.
std::vector<std::string> lan_ipv4_addresses();

}  // namespace brennix::lan
