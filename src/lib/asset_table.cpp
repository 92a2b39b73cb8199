#include "asset_table.hpp"

#include <brotli/decode.h>

#include <array>
#include <memory>
#include <utility>

namespace brennix {
namespace {

const AssetEntry* find_exact(std::span<const AssetEntry> table, std::string_view path) {
  for (const auto& entry : table) {
    if (entry.path == path) return &entry;
  }
  return nullptr;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

}  // namespace

const AssetEntry* resolve_asset(std::span<const AssetEntry> table, std::string_view request_path) {
  std::string_view path = request_path;
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) path = "index.html";

  const std::string candidates[] = {std::string(path), std::string(path) + ".html",
                                    std::string(path) + "/index.html", "index.html"};
  for (const auto& candidate : candidates) {
    if (const auto* entry = find_exact(table, candidate)) return entry;
  }
  return nullptr;
}

std::optional<std::string> decompress_asset(const AssetEntry& entry) {
  const std::size_t end = entry.offset + entry.served_size;
  if (end < entry.offset || end > entry.stream_size) return std::nullopt;
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) return std::nullopt;
  std::string out(end, '\0');
  std::size_t in_left = entry.compressed_size;
  const std::uint8_t* in = entry.compressed;
  std::size_t out_left = out.size();
  auto* next_out = reinterpret_cast<std::uint8_t*>(out.data());
  const auto result = BrotliDecoderDecompressStream(decoder.get(), &in_left, &in, &out_left, &next_out, nullptr);
  // The stream's last entry ends with the stream; an earlier one leaves the
  // decoder wanting room for the files after it.
  const bool whole = result == BROTLI_DECODER_RESULT_SUCCESS && end == entry.stream_size;
  const bool prefix = result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT && end < entry.stream_size;
  if (out_left != 0 || !(whole || prefix)) return std::nullopt;
  out.erase(0, entry.offset);
  return out;
}

std::string_view content_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kTypes{{
      {".html", "text/html; charset=utf-8"},
      {".js", "text/javascript; charset=utf-8"},
      {".mjs", "text/javascript; charset=utf-8"},
      {".css", "text/css; charset=utf-8"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".wasm", "application/wasm"},
      {".json", "application/json"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain; charset=utf-8"},
      {".webp", "image/webp"},
  }};
  for (const auto& [extension, type] : kTypes) {
    if (ends_with(path, extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace brennix
