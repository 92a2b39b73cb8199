/*
 * Builds and reads the bar-separated discovery texts and repairs their encoding. Received bytes
 * pass through decode_utf8_lossy first, since utf8_prefix counts characters by their lead bytes
 * and relies on valid text. Parsing then splits the text into views and copies what it keeps into
 * a DiscoveredHost, so the record outlives the datagram.
 */
#include "discovery_datagrams.hpp"

#include <vector>

namespace brennix::lan {
namespace {

constexpr std::uint16_t default_port = 17422;

// Decimal 0..65535 with an optional leading "+"; anything else is the default.
std::uint16_t read_port(std::string_view field) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  if (field.empty()) return default_port;
  unsigned long value = 0;
  for (char c : field) {
    if (c < '0' || c > '9') return default_port;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    // Checked after each digit, so value is at most 655359 here and a long run of digits cannot
    // overflow.
    if (value > 65535) return default_port;
  }
  return static_cast<std::uint16_t>(value);
}

// Keeps empty fields, so positions stay fixed: "a||b" gives "a", "" and "b". The views point into
// the caller's text.
std::vector<std::string_view> split_bars(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    auto bar = text.find('|');
    fields.push_back(text.substr(0, bar));
    if (bar == std::string_view::npos) return fields;
    text.remove_prefix(bar + 1);
  }
}

}  // namespace

std::string format_beacon(std::uint16_t port, std::string_view code, std::string_view host_name, std::size_t rooms,
                          std::size_t max_name_chars) {
  std::string beacon(BEACON_TAG);
  beacon += "1|";
  beacon += std::to_string(port);
  beacon += '|';
  beacon += code;
  beacon += '|';
  beacon += utf8_prefix(host_name, max_name_chars);
  beacon += '|';
  beacon += std::to_string(rooms);
  return beacon;
}

// Only the start is compared, so a probe with extra text after it still counts.
bool is_discovery_probe(std::string_view text) { return text.starts_with(DISCOVERY_PROBE); }

std::optional<DiscoveredHost> parse_discovery_datagram(std::string_view text, std::string_view sender,
                                                       std::chrono::steady_clock::time_point now,
                                                       std::size_t max_name_chars) {
  if (text.size() < BEACON_TAG.size() || !text.starts_with(BEACON_TAG)) return std::nullopt;
  auto fields = split_bars(text);
  // "BRENNIX1|1|8080|AB|Ann|2" splits so that 2 is the port, 3 the code and 4 the name. The room
  // count after them is not read and may be absent.
  if (fields.size() < 5) return std::nullopt;
  DiscoveredHost host;
  host.address = std::string(sender);
  host.host_name = std::string(utf8_prefix(fields[4], max_name_chars));
  if (!fields[3].empty()) host.rooms.push_back(boost::json::object{{"code", fields[3]}});
  host.last_seen = now;
  host.port = read_port(fields[2]);
  return host;
}

boost::json::object discovered_host_json(const DiscoveredHost& host) {
  return boost::json::object{
      {"address", host.address}, {"hostName", host.host_name}, {"port", host.port}, {"rooms", host.rooms}};
}

std::string decode_utf8_lossy(std::string_view bytes) {
  static constexpr std::string_view replacement = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(bytes.size());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char lead = s[i];
    if (lead < 0x80) {
      out.push_back(static_cast<char>(lead));
      ++i;
      continue;
    }
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;   // no overlong forms
      if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    }
    // A stray continuation byte or a byte that never starts a sequence is replaced on its own.
    if (length == 0) {
      out += replacement;
      ++i;
      continue;
    }
    // Replace the longest prefix that could have started a valid sequence.
    std::size_t good = 1;
    while (good < length && i + good < n) {
      unsigned char c = s[i + good];
      bool ok = good == 1 ? (c >= low && c <= high) : (c >= 0x80 && c <= 0xBF);
      if (!ok) break;
      ++good;
    }
    if (good == length) {
      out.append(bytes.substr(i, length));
    } else {
      out += replacement;
    }
    // The byte that broke a sequence is not consumed but looked at again as a new start: E2 82 41
    // becomes one U+FFFD and then "A". At least one byte is always passed, so the loop ends.
    i += good;
  }
  return out;
}

std::string_view utf8_prefix(std::string_view text, std::size_t max_chars) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // continuation byte
    // Cuts only where the next character starts, never inside one: "aéb" with a limit of 2 keeps
    // three bytes, "aé".
    if (chars == max_chars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

}  // namespace brennix::lan
