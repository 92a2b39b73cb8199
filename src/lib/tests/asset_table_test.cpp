/*
 * Checks how request paths map to asset entries, how files are cut out of Brotli streams, and
 * which content type a path gets. The streams are packed at run time, and entries are written by
 * hand around them with sizes and offsets that are either right or deliberately off. An entry that
 * disagrees with its stream must yield nothing, not partial bytes. Entries are built on pointers
 * into local packed strings, so those strings have to outlive the calls that unpack them.
 */
#include "asset_table.hpp"

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace {

using brennix::AssetEntry;

std::string compress(const std::string& data) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()) + 16, '\0');
  // The size goes in as the buffer's capacity and comes back as the number of bytes written, so
  // the string is cut to it below; otherwise the unused zero bytes would count as part of the
  // stream.
  std::size_t size = out.size();
  BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                        reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                        reinterpret_cast<std::uint8_t*>(out.data()));
  out.resize(size);
  return out;
}

const std::vector<AssetEntry>& table() {
  // Lookups need only the paths, so the stream fields stay null and zero and hold nothing to
  // decompress.
  static const std::vector<AssetEntry> entries = {
      {"index.html", nullptr, 0, 0, 0, 0},
      {"assets/index-abc.js", nullptr, 0, 0, 0, 0},
      {"assets/index-abc.css", nullptr, 0, 0, 0, 0},
      {"brennix-logo.png", nullptr, 0, 0, 0, 0},
      {"rules.html", nullptr, 0, 0, 0, 0},
      {"docs/index.html", nullptr, 0, 0, 0, 0},
  };
  return entries;
}

TEST(AssetTable, ResolvesPathsInOrderAndFallsBackToThePage) {
  // Slashes at either end do not matter. "/rules" is found by adding ".html" and "/docs" by adding
  // "/index.html". Whatever matches nothing gets the page, even a missing script, and letter case
  // counts: the upper-case logo name is a miss.
  const struct {
    const char* request;
    const char* expected;
  } cases[] = {
      {"/", "index.html"},
      {"", "index.html"},
      {"/index.html", "index.html"},
      {"/assets/index-abc.js", "assets/index-abc.js"},
      {"/assets/index-abc.js/", "assets/index-abc.js"},
      {"assets/index-abc.css", "assets/index-abc.css"},
      {"/rules", "rules.html"},
      {"/docs", "docs/index.html"},
      {"/docs/", "docs/index.html"},
      {"/settings", "index.html"},
      {"/assets/missing.js", "index.html"},
      {"/BRENNIX-LOGO.PNG", "index.html"},
  };
  for (const auto& c : cases) {
    const AssetEntry* entry = brennix::resolve_asset(table(), c.request);
    ASSERT_NE(entry, nullptr) << c.request;
    EXPECT_EQ(entry->path, c.expected) << c.request;
  }
}

TEST(AssetTable, DecompressesEntriesAndRefusesDamagedOnes) {
  const std::string page = "<!doctype html><title>Brennix</title>" + std::string(4000, 'x');
  const std::string packed = compress(page);
  const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());

  // The numbers after the packed bytes are the packed length, the unpacked length of the whole
  // stream, the file's offset in it and the file's length. Here one file fills the stream: 37
  // bytes of markup and 4000 of filler, 4037 in all.
  const AssetEntry good{"index.html", bytes, packed.size(), page.size(), 0, page.size()};
  EXPECT_EQ(brennix::decompress_asset(good), page);

  // the table and the stream disagree on the stream's size
  const AssetEntry wrong_size{"index.html", bytes, packed.size(), page.size() - 1, 0, page.size() - 1};
  EXPECT_FALSE(brennix::decompress_asset(wrong_size));
  // Claims 4038 bytes where the stream yields 4037, the opposite error to the case above.
  const AssetEntry wrong_stream_size{"index.html", bytes, packed.size(), page.size() + 1, 0, page.size() + 1};
  EXPECT_FALSE(brennix::decompress_asset(wrong_stream_size));
  // Both sizes are right, but half of the packed bytes are absent, so the stream breaks off before
  // its end.
  const AssetEntry truncated{"index.html", bytes, packed.size() / 2, page.size(), 0, page.size()};
  EXPECT_FALSE(brennix::decompress_asset(truncated));
}

TEST(AssetTable, FilesSharingAStreamComeOutWhole) {
  const std::string page = "<!doctype html><script src=\"./assets/index-abc.js\"></script>";
  const std::string script = "import './core.js'; console.log('" + std::string(3000, 'y') + "');";
  const std::string style = "body{margin:0}";
  const std::string packed = compress(page + script + style);
  const auto* bytes = reinterpret_cast<const unsigned char*>(packed.data());
  // The three files lie end to end: 60 bytes of page, 3036 of script and 14 of style give 3110,
  // with offsets 0, 60 and 3096.
  const std::size_t total = page.size() + script.size() + style.size();

  // The SIZE_MAX case guards the range check against overflow: offset 3109 plus SIZE_MAX wraps
  // round to 3108, which would pass a plain comparison of the sum with 3110.
  const struct {
    AssetEntry entry;
    std::optional<std::string> expected;
  } cases[] = {
      {{"index.html", bytes, packed.size(), total, 0, page.size()}, page},
      {{"assets/index-abc.js", bytes, packed.size(), total, page.size(), script.size()}, script},
      {{"assets/index-abc.css", bytes, packed.size(), total, page.size() + script.size(), style.size()}, style},
      // the stream is longer than the table says
      {{"assets/index-abc.css", bytes, packed.size(), total - 1, page.size() + script.size(), style.size() - 1},
       std::nullopt},
      // nothing lies past the stream's end
      {{"assets/index-abc.css", bytes, packed.size(), total, total, 1}, std::nullopt},
      {{"assets/index-abc.css", bytes, packed.size(), total, total - 1, SIZE_MAX}, std::nullopt},
      // an earlier file's bytes must be in the stream
      {{"assets/index-abc.js", bytes, packed.size() / 4, total, page.size(), script.size()}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(brennix::decompress_asset(c.entry), c.expected)
        << c.entry.path << " at " << c.entry.offset << ", " << c.entry.served_size << " bytes";
  }

  // Asked for last file first, then an earlier one, then again.
  const std::string again = compress(page + script + style);
  // The same contents packed again into a buffer of their own. Going back to offset 0 after
  // reading the stream's tail, and then to the tail again, must give the same bytes as reading in
  // order.
  const auto* other = reinterpret_cast<const unsigned char*>(again.data());
  const AssetEntry last{"assets/index-abc.css", other, again.size(), total, page.size() + script.size(), style.size()};
  const AssetEntry first{"index.html", other, again.size(), total, 0, page.size()};
  EXPECT_EQ(brennix::decompress_asset(last), style);
  EXPECT_EQ(brennix::decompress_asset(first), page);
  EXPECT_EQ(brennix::decompress_asset(last), style);
}

TEST(AssetTable, ContentTypesByKind) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"index.html", "text/html; charset=utf-8"},
      {"assets/index-abc.js", "text/javascript; charset=utf-8"},
      {"assets/index-abc.css", "text/css; charset=utf-8"},
      {"brennix-logo.png", "image/png"},
      {"assets/brennix-engine.wasm", "application/wasm"},
      {"LICENSE", "application/octet-stream"},
  };
  for (const auto& c : cases) EXPECT_EQ(brennix::content_type_for(c.path), c.type) << c.path;
}

}  // namespace
