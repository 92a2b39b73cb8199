/*
 * Maps request paths to embedded files and unpacks those files from shared Brotli streams on
 * demand. Each stream has one StreamCursor, kept for the life of the process, which decodes
 * forward only until it covers the requested entry. Later entries continue from there, and earlier
 * ones are cut from output already held.
 */
#include "asset_table.hpp"

#include <brotli/decode.h>

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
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

// A stream's output so far and the decoder that continues it.
class StreamCursor {
 public:
  StreamCursor() = default;
  StreamCursor(const unsigned char* data, std::size_t size)
      : decoder_(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance),
        next_in_(data),
        in_left_(size) {}

  // Decodes up to `end` bytes of output; the whole stream, checked to end
  // there, when `end` is its decompressed size.
  bool decode_to(std::size_t end, std::size_t stream_size) {
    // A request for the full size loops even when the output is already full, because only another
    // decoder call can confirm that the stream ends there.
    while (!failed_ && !finished_ && (out_.size() < end || end == stream_size)) {
      const std::size_t before = out_.size();
      out_.resize(end);
      std::size_t out_left = end - before;
      auto* next_out = reinterpret_cast<std::uint8_t*>(out_.data() + before);
      const auto result =
          decoder_ ? BrotliDecoderDecompressStream(decoder_.get(), &in_left_, &next_in_, &out_left, &next_out, nullptr)
                   : BROTLI_DECODER_RESULT_ERROR;
      // Trims the part the decoder left unwritten: growing from 40 to 100 bytes with 10 left over
      // keeps 90.
      out_.resize(end - out_left);
      if (result == BROTLI_DECODER_RESULT_SUCCESS) {
        finished_ = true;
        decoder_.reset();
      } else if (result != BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT || out_left != 0 || end == stream_size) {
        // damaged, cut short, or longer than the table says
        failed_ = true;
        decoder_.reset();
      }
    }
    return !failed_ && out_.size() >= end && (end < stream_size || (finished_ && out_.size() == stream_size));
  }

  const std::string& output() const { return out_; }

 private:
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder_{nullptr,
                                                                                        &BrotliDecoderDestroyInstance};
  // Points into the caller's compressed bytes, which are not copied and must outlive the cursor.
  const std::uint8_t* next_in_ = nullptr;
  std::size_t in_left_ = 0;
  std::string out_;
  bool finished_ = false;
  // Permanent: once set, every later request on this stream fails, even for bytes already decoded.
  bool failed_ = false;
};

}  // namespace

const AssetEntry* resolve_asset(std::span<const AssetEntry> table, std::string_view request_path) {
  std::string_view path = request_path;
  if (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  if (path.empty()) path = "index.html";

  // For "/about/" these are "about", "about.html", "about/index.html" and "index.html"; the first
  // match wins.
  const std::string candidates[] = {std::string(path), std::string(path) + ".html",
                                    std::string(path) + "/index.html", "index.html"};
  for (const auto& candidate : candidates) {
    if (const auto* entry = find_exact(table, candidate)) return entry;
  }
  return nullptr;
}

std::optional<std::string> decompress_asset(const AssetEntry& entry) {
  const std::size_t end = entry.offset + entry.served_size;
  // An unsigned sum that wrapped around is smaller than `offset`, so the first test catches
  // overflow.
  if (end < entry.offset || end > entry.stream_size) return std::nullopt;
  static std::mutex mutex;
  static std::map<std::tuple<const unsigned char*, std::size_t, std::size_t>, StreamCursor> cursors;
  // Held through decoding and the copy below, since another call could grow the cursor's output
  // and move its buffer.
  const std::lock_guard lock(mutex);
  auto [at, added] = cursors.try_emplace({entry.compressed, entry.compressed_size, entry.stream_size});
  StreamCursor& cursor = at->second;
  // Only a stream's first request creates a decoder; replacing the cursor later would discard its
  // progress.
  if (added) cursor = StreamCursor(entry.compressed, entry.compressed_size);
  if (!cursor.decode_to(end, entry.stream_size)) return std::nullopt;
  return cursor.output().substr(entry.offset, entry.served_size);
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
  // The match is case-sensitive and includes the dot, so "app.mjs" does not match ".js" and the
  // order of the list does not matter.
  for (const auto& [extension, type] : kTypes) {
    if (ends_with(path, extension)) return type;
  }
  return "application/octet-stream";
}

}  // namespace brennix
