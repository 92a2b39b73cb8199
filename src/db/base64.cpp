#include "base64.hpp"

#include <openssl/evp.h>

#include <limits>

#include "store_error.hpp"

namespace brennix::db {
namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// EVP's block functions take int lengths; larger inputs go in pieces.
constexpr std::size_t kChunk = 48 * 1024 * 1024;  // a multiple of 3 and of 4 after encoding

int sextet(char c) {
  const auto position = kAlphabet.find(c);
  return position == std::string_view::npos ? -1 : static_cast<int>(position);
}

}  // namespace

std::string base64_encode(const unsigned char* bytes, std::size_t total) {
  std::string out;
  out.reserve((total + 2) / 3 * 4 + 1);
  for (std::size_t start = 0; start < total; start += kChunk) {
    const std::size_t size = std::min(kChunk, total - start);
    const std::size_t offset = out.size();
    out.resize(offset + (size + 2) / 3 * 4 + 1);
    const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data() + offset), bytes + start,
                                        static_cast<int>(size));
    out.resize(offset + static_cast<std::size_t>(written));
  }
  return out;
}

std::vector<unsigned char> base64_decode(std::string_view text) {
  // EVP_DecodeBlock skips blanks and does not check padding; the import wants
  // exactly one spelling of every byte string, so check the text first.
  if (text.size() % 4 != 0) throw StoreError("Invalid Base64: the length is not a multiple of 4.");
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text.size() >= 2 && text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t data_end = text.size() - padding;
  for (std::size_t i = 0; i < data_end; ++i) {
    if (sextet(text[i]) < 0) throw StoreError("Invalid Base64: unexpected character at offset " + std::to_string(i) + ".");
  }
  if (padding > 0) {
    // The bits after the last whole byte must be zero.
    const int last = sextet(text[data_end - 1]);
    if ((padding == 1 && (last & 0x03) != 0) || (padding == 2 && (last & 0x0f) != 0)) {
      throw StoreError("Invalid Base64: trailing bits are not zero.");
    }
  }
  std::vector<unsigned char> bytes(text.size() / 4 * 3);
  std::size_t written = 0;
  for (std::size_t start = 0; start < text.size(); start += kChunk / 3 * 4) {
    const std::size_t size = std::min(kChunk / 3 * 4, text.size() - start);
    const int decoded = EVP_DecodeBlock(bytes.data() + written, reinterpret_cast<const unsigned char*>(text.data() + start),
                                        static_cast<int>(size));
    if (decoded < 0) throw StoreError("Invalid Base64.");
    written += static_cast<std::size_t>(decoded);
  }
  bytes.resize(written - padding);
  return bytes;
}

}  // namespace brennix::db
