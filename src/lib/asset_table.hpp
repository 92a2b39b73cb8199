#pragma once
// The built frontend, Brotli-compressed into the executable, and the rules by
// which a request path on the page's private origin finds its entry.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace brennix {

// The files are one Brotli stream, in the order the page asks for them (a
// file compresses better beside the others); an entry is the stretch of its
// stream's output from `offset`, `served_size` bytes long.
struct AssetEntry {
  std::string_view path;  // without the leading "/", e.g. "assets/index-abc.js"
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t stream_size;  // the decompressed size of the whole stream
  std::size_t offset;
  std::size_t served_size;
};

// The table generated at build time from the frontend's build output.
std::span<const AssetEntry> asset_table();

// Finds the entry for a request path: a trailing "/" is dropped and a leading
// "/" ignored; an empty path means "index.html"; then the path itself, the
// path with ".html", the path with "/index.html", and last "index.html".
const AssetEntry* resolve_asset(std::span<const AssetEntry> table, std::string_view request_path);

// The decompressed bytes of an entry, or nothing when they are damaged. A
// stream is decompressed once, only as far as the entries asked for reach,
// and kept.
std::optional<std::string> decompress_asset(const AssetEntry& entry);

// The content type served for a file, by its extension.
std::string_view content_type_for(std::string_view path);

}  // namespace brennix
