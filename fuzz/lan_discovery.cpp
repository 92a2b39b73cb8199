// A datagram heard on the discovery port, from any sender: a probe, a
// beacon, or anything else. A heard host keeps its name within the limit and
// turns into the JSON the page reads.
#include "discovery_datagrams.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace brennix;
  constexpr std::size_t kMaxName = 64;
  // As the socket hands it over: at most one buffer, decoded as UTF-8 text.
  const std::string datagram = lan::decode_utf8_lossy(fuzz::as_text(data, std::min(size, lan::DISCOVERY_BUFFER_BYTES)));
  lan::is_discovery_probe(datagram);
  const auto host = lan::parse_discovery_datagram(datagram, "192.0.2.7", std::chrono::steady_clock::now(), kMaxName);
  if (!host) return 0;
  if (lan::decode_utf8_lossy(host->host_name) != host->host_name) fuzz::fail("a heard host name is not UTF-8");
  if (lan::utf8_prefix(host->host_name, kMaxName) != host->host_name) fuzz::fail("a heard host name is too long");
  lan::discovered_host_json(*host);
  return 0;
}
