#pragma once
// Room codes and bearer tokens from OpenSSL's generator, and the constant-time
// comparison that token checks use.
#include <cstddef>
#include <string>
#include <string_view>

namespace brennix::lan {

inline constexpr std::string_view ROOM_CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

// `length` symbols, each uniform over the 32 of the alphabet.
std::string generate_room_code(std::size_t length);
// 12 random bytes as 24 lower-case hexadecimal digits.
std::string random_token();
// Equal texts, in time that does not depend on where they differ.
bool tokens_equal(std::string_view a, std::string_view b);

}  // namespace brennix::lan
