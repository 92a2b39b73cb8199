#include "random_ids.hpp"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>
#include <stdexcept>

namespace brennix::lan {
namespace {

void fill_random(unsigned char* out, std::size_t count) {
  // RAND_bytes only fails when the system's entropy source is unusable; a
  // predictable code or token would be worse than no room.
  if (RAND_bytes(out, static_cast<int>(count)) != 1) throw std::runtime_error("The system random generator failed.");
}

}  // namespace

std::string generate_room_code(std::size_t length) {
  static_assert(ROOM_CODE_ALPHABET.size() == 32, "the mask below needs 32 symbols");
  std::string code(length, '\0');
  std::array<unsigned char, 16> bytes{};
  for (std::size_t i = 0; i < length; ++i) {
    if (i % bytes.size() == 0) fill_random(bytes.data(), bytes.size());
    // 256 is a multiple of 32, so the low five bits are uniform.
    code[i] = ROOM_CODE_ALPHABET[bytes[i % bytes.size()] & 31u];
  }
  return code;
}

std::string random_token() {
  static constexpr char digits[] = "0123456789abcdef";
  std::array<unsigned char, 12> bytes{};
  fill_random(bytes.data(), bytes.size());
  std::string token;
  token.reserve(24);
  for (unsigned char b : bytes) {
    token.push_back(digits[b >> 4]);
    token.push_back(digits[b & 15u]);
  }
  return token;
}

bool tokens_equal(std::string_view a, std::string_view b) {
  // Token lengths are public (always 24); only the content must not leak.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace brennix::lan
