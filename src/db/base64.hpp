#pragma once
// Standard Base64 (RFC 4648 alphabet, "=" padding required and canonical).
#include <string>
#include <string_view>
#include <vector>

namespace brennix::db {

std::string base64_encode(const unsigned char* bytes, std::size_t size);
// Throws StoreError naming what is wrong with the text.
std::vector<unsigned char> base64_decode(std::string_view text);

}  // namespace brennix::db
