/*
 * Turns the system's interface list into dotted IPv4 texts in the order to try them.
 * lan_ipv4_addresses copies the raw bytes out of the list and hands them to order_lan_addresses,
 * which filters, formats, sorts and removes repeats. The sort gets its first key from
 * address_rank, which needs read_octet where the prefix alone cannot decide. No state is kept
 * between calls.
 */
#include "addresses.hpp"

#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <tuple>

namespace brennix::lan {
namespace {

// A whole number 0..255 with an optional leading "+"; nothing else reads.
std::optional<unsigned> read_octet(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return std::nullopt;
  unsigned value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
    // Checked after each digit, so a long run of digits ends here before value can overflow.
    if (value > 255) return std::nullopt;
  }
  return value;
}

}  // namespace

int address_rank(std::string_view address) {
  if (address.starts_with("192.168.")) return 0;
  if (address.starts_with("10.")) return 1;
  if (address.starts_with("172.")) {
    std::string_view rest = address.substr(4);
    auto second = read_octet(rest.substr(0, rest.find('.')));
    if (second && *second >= 16 && *second <= 31) return 3;
  }
  return 2;
}

std::vector<std::string> order_lan_addresses(const std::vector<Ipv4Bytes>& addresses) {
  std::vector<std::string> texts;
  for (const auto& a : addresses) {
    if (a[0] == 127) continue;
    if (a[0] == 169 && a[1] == 254) continue;
    texts.push_back(std::to_string(a[0]) + "." + std::to_string(a[1]) + "." + std::to_string(a[2]) + "." +
                    std::to_string(a[3]));
  }
  std::sort(texts.begin(), texts.end(), [](const std::string& x, const std::string& y) {
    return std::make_tuple(address_rank(x), std::string_view(x)) < std::make_tuple(address_rank(y), std::string_view(y));
  });
  // unique drops adjacent repeats only; equal texts have equal ranks, so the sort has put them
  // side by side.
  texts.erase(std::unique(texts.begin(), texts.end()), texts.end());
  return texts;
}

std::vector<std::string> lan_ipv4_addresses() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return {};
  std::vector<Ipv4Bytes> found;
  for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
    // ifa_addr can be null for an interface without an address.
    if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) continue;
    const auto* in = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
    Ipv4Bytes bytes{};
    std::memcpy(bytes.data(), &in->sin_addr.s_addr, 4);  // network order is byte order
    found.push_back(bytes);
  }
  freeifaddrs(list);
  return order_lan_addresses(found);
}

}  // namespace brennix::lan
