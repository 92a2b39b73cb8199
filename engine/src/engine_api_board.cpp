// The board generator's pieces on the module's surface, one by one, for the
// board editor: tile lists go in and come out as JSON arrays of Hex records.
#include <boost/json.hpp>

#include "board_generator.hpp"
#include "engine_api.hpp"
#include "expansion_seam.hpp"
#include "game_core.hpp"
#include "game_state_json.hpp"
#include "json_io.hpp"

namespace brennix::engine {
namespace {

namespace json = boost::json;

// Reads one JSON argument into a T and keeps the two ways it can go wrong apart: text that does
// not parse, and JSON that does not fit T. The name passed in is plural because it starts the
// message, as in "The tiles are not JSON: " followed by the parser's reason. T appears only in the
// result, so callers have to spell it out.
template <class T>
Result<T> readArgument(std::string_view text, std::string_view what) {
  ParsedJson parsed = parseJson(text);
  if (!parsed.value) return Result<T>::failure(std::string(what) + " are not JSON: " + parsed.error);
  auto value = fromJson<T>(*parsed.value);
  if (!value.ok()) return Result<T>::failure(std::string(what) + " do not read: " + value.error());
  return value;
}

std::string hexesText(const std::vector<Hex>& hexes) { return json::serialize(writeJson(hexes)); }

bool radiusFits(int radius) { return radius >= 0 && radius <= kMaxBoardRadius; }

// Built from the same constant that radiusFits tests, so the limit in the message follows the
// limit in the check.
const std::string kRadiusError = "The board radius must be between 0 and " + std::to_string(kMaxBoardRadius) + ".";

}  // namespace

std::string EngineApi::generateHexBoard(int radius) {
  // The radius is checked before anything is generated or drawn from the random source, and before
  // succeed() clears the last error.
  if (!radiusFits(radius)) return failText(kRadiusError);
  succeed();
  // The engine:: prefix is required: inside this member the bare name finds the member itself,
  // which hides the free function.
  return hexesText(engine::generateHexBoard(radius, false, NumberStyle::kUniform, *random_));
}

std::string EngineApi::generateClassicBoard(int radius) {
  if (!radiusFits(radius)) return failText(kRadiusError);
  succeed();
  return hexesText(engine::generateClassicBoard(radius, *random_));
}

std::string EngineApi::generateIslandBoard(int radius, int goldCount) {
  if (!radiusFits(radius)) return failText(kRadiusError);
  succeed();
  return hexesText(engine::generateIslandBoard(radius, goldCount, NumberStyle::kUniform, *random_));
}

// The tile operations share this path: read, change in place, write back. The callback returns
// nothing, so a change has no way to report failure, and success is recorded before it runs. It is
// called before this method returns, which lets callers capture their arguments by reference.
std::string EngineApi::changeTiles(std::string_view hexesJson, const std::function<void(std::vector<Hex>&)>& change) {
  auto hexes = readArgument<std::vector<Hex>>(hexesJson, "The tiles");
  if (!hexes.ok()) return failText(hexes.error());
  succeed();
  std::vector<Hex> tiles = std::move(hexes.value());
  change(tiles);
  return hexesText(tiles);
}

std::string EngineApi::addLakes(std::string_view hexesJson, int count, bool force) {
  return changeTiles(hexesJson, [&](std::vector<Hex>& tiles) { engine::addLakes(tiles, count, force, *random_); });
}

std::string EngineApi::addSeaRing(std::string_view hexesJson, int radius, int goldCount, bool addSea) {
  // Checked ahead of the tiles, so a bad radius is the error reported even when the tile text is
  // unreadable too.
  if (!radiusFits(radius)) return failText(kRadiusError);
  return changeTiles(hexesJson, [&](std::vector<Hex>& tiles) {
    // This generator function hands back a list instead of editing the one it is given, so its
    // result replaces the tiles.
    tiles = engine::addSeaRing(tiles, radius, goldCount, addSea, *random_);
  });
}

std::string EngineApi::addOilToDeserts(std::string_view hexesJson, bool force) {
  return changeTiles(hexesJson, [&](std::vector<Hex>& tiles) {
    engine::addOilToDeserts(tiles, force, std::nullopt, *random_);
  });
}

std::string EngineApi::addSeaOil(std::string_view hexesJson, int count) {
  return changeTiles(hexesJson, [&](std::vector<Hex>& tiles) { engine::addSeaOil(tiles, count, *random_); });
}

std::string EngineApi::addSeaFish(std::string_view hexesJson, int most) {
  return changeTiles(hexesJson, [&](std::vector<Hex>& tiles) { engine::addSeaFish(tiles, most, *random_); });
}

std::string EngineApi::coastalVertexIds(std::string_view verticesJson, std::string_view hexesJson, bool hasSea) {
  // Corners are read before tiles; if both texts are bad, the reason given is the one for the
  // corners.
  auto vertices = readArgument<std::vector<Vertex>>(verticesJson, "The corners");
  if (!vertices.ok()) return failText(vertices.error());
  auto hexes = readArgument<std::vector<Hex>>(hexesJson, "The tiles");
  if (!hexes.ok()) return failText(hexes.error());
  succeed();
  // Worked out once for the whole board and passed by pointer to each corner's test, so it must
  // stay alive until the loop ends.
  const auto open = openSeaHexes(hexes.value());
  IdList ids;
  for (const auto& vertex : vertices.value())
    if (isCoastalVertex(vertex, hexes.value(), hasSea, &open)) ids.push_back(vertex.id);
  return json::serialize(writeJson(ids));
}

}  // namespace brennix::engine
