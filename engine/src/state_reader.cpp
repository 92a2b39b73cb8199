#include "game_state_json.hpp"

#include <algorithm>
#include <cstring>

#include "game_state_schema.hpp"
#include "json_io.hpp"
#include "state_check.hpp"

// Reading a document against the one before (StateReader, game_state_json.hpp).
namespace brennix::engine {

// ---- reading a document against the one before ----

struct StateReader::Document {
  std::string text;
  std::vector<OutlinedMember> members;  // of the root, as views into `text`
  // The items of list members, outlined when they are first needed.
  struct Items {
    bool outlined = false;
    std::optional<std::vector<OutlinedItem>> spans;
  };
  std::vector<Items> items;
  GameState state;  // what `text` reads as

  const std::vector<OutlinedItem>* itemsOf(std::size_t member) {
    Items& slot = items[member];
    if (!slot.outlined) {
      slot.spans = outlineList(members[member].value);
      slot.outlined = true;
    }
    return slot.spans ? &*slot.spans : nullptr;
  }
};

namespace {

using namespace schema;

// The address of each member of a state, in the order `members` names them.
struct MemberSlots {
  std::vector<const void*> at;
  template <class T>
  void field(std::string_view, const T& member) { at.push_back(&member); }
  template <class T>
  void omittable(std::string_view, const std::optional<T>& member) { at.push_back(&member); }
};

const GameState& defaultState() {
  static const GameState state{};
  return state;
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

std::size_t findKey(const std::vector<OutlinedMember>& members, std::size_t guess, std::string_view key) {
  if (guess < members.size() && members[guess].key == key) return guess;
  for (std::size_t i = 0; i < members.size(); ++i)
    if (members[i].key == key) return i;
  return kNone;
}

// Reads the root's members as ObjectReader does, each from its own text, or
// from the state before when its text is the one it had there. Any failure
// only marks the context: the caller then reads the whole text instead, for
// the full reader's own error.
class OutlinedReader {
 public:
  OutlinedReader(StateReader::Document& now, StateReader::Document& before, ReadContext& ctx)
      : now_(now), before_(before), ctx_(ctx), consumed_(now.members.size(), false) {
    MemberSlots slots;
    members(slots, std::as_const(before.state));
    before_slots_ = std::move(slots.at);
    MemberSlots defaults;
    members(defaults, defaultState());
    default_slots_ = std::move(defaults.at);
  }

  template <class T>
  void field(std::string_view key, T& out) {
    const std::size_t slot = slot_++;
    const std::size_t at = take(key);
    if (at == kNone) {
      out = *static_cast<const T*>(default_slots_[slot]);
      return;
    }
    ctx_.pushKey(key);
    member(at, slot, out);
    ctx_.pop();
  }
  template <class T>
  void omittable(std::string_view key, std::optional<T>& out) {
    const std::size_t slot = slot_++;
    out.reset();
    const std::size_t at = take(key);
    if (at == kNone) return;
    if (now_.members[at].value == "null") {
      consumed_[at] = false;
      return;
    }
    ctx_.pushKey(key);
    if (unchanged(at)) {
      out = *static_cast<const std::optional<T>*>(before_slots_[slot]);
    } else {
      T value{};
      readText(now_.members[at].value, 1, value);
      out = std::move(value);
    }
    ctx_.pop();
  }

  // The members that no field took, in document order.
  boost::json::object rest() {
    boost::json::object extra;
    for (std::size_t i = 0; i < consumed_.size() && !ctx_.failed(); ++i) {
      if (consumed_[i]) continue;
      ParsedJson parsed = parseJson(now_.members[i].value, 1);
      if (!parsed.value) {
        ctx_.fail("JSON");
        break;
      }
      extra.emplace(now_.members[i].key, std::move(*parsed.value));
    }
    return extra;
  }

 private:
  std::size_t take(std::string_view key) {
    if (ctx_.failed()) return kNone;
    const std::size_t at = findKey(now_.members, next_, key);
    if (at == kNone) return kNone;
    next_ = at + 1;
    consumed_[at] = true;
    return at;
  }
  // The same member in the document before, or kNone.
  std::size_t before(std::size_t at) const { return findKey(before_.members, at, now_.members[at].key); }
  bool unchanged(std::size_t at) const {
    if (now_.members[at].same) return true;
    const std::size_t was = before(at);
    return was != kNone && sameText(before_.members[was].value, now_.members[at].value);
  }

  template <class T>
  void member(std::size_t at, std::size_t slot, T& out) {
    if (unchanged(at)) {
      out = *static_cast<const T*>(before_slots_[slot]);
      keepItems(at, before(at));
      return;
    }
    if constexpr (IsSharedList<T>::value) {
      if (const std::size_t was = before(at); was != kNone && items(at, was, slot, out)) return;
    }
    T value{};
    readText(now_.members[at].value, 1, value);
    out = std::move(value);
  }

  // An unchanged list's items as outlined in the document before, moved to
  // where the same text sits in this one, for the next document's guide.
  void keepItems(std::size_t at, std::size_t was) {
    const auto& then = before_.items[was];
    if (!then.outlined || !then.spans) return;
    const char* from = before_.members[was].value.data();
    const char* to = now_.members[at].value.data();
    std::vector<OutlinedItem> moved;
    moved.reserve(then.spans->size());
    for (const OutlinedItem& item : *then.spans)
      moved.push_back({std::string_view(to + (item.text.data() - from), item.text.size()), true});
    now_.items[at] = {true, std::move(moved)};
  }

  // A list item by item: those whose text is unchanged stay shared with the
  // list before. False when the lists cannot be outlined.
  template <class U>
  bool items(std::size_t at, std::size_t was, std::size_t slot, SharedList<U>& out) {
    const auto* then = before_.itemsOf(was);
    auto now = outlineList(now_.members[at].value, then);
    const auto& list = *static_cast<const SharedList<U>*>(before_slots_[slot]);
    if (!now || !then || then->size() != list.size()) return false;
    SharedList<U> read = list;
    while (read.size() > now->size()) read.pop_back();
    for (std::size_t i = 0; i < now->size() && !ctx_.failed(); ++i) {
      if ((*now)[i].same) continue;
      U item{};
      ctx_.pushIndex(static_cast<int>(i));
      readText((*now)[i].text, 2, item);
      ctx_.pop();
      if (i < read.size()) read[i] = std::move(item);
      else read.push_back(std::move(item));
    }
    now_.items[at] = {true, std::move(now)};
    out = std::move(read);
    return true;
  }

  template <class T>
  void readText(std::string_view text, std::size_t depth, T& out) {
    ParsedJson parsed = parseJson(text, depth);
    if (!parsed.value) return ctx_.fail("JSON");
    readJson(*parsed.value, out, ctx_);
  }

  StateReader::Document& now_;
  StateReader::Document& before_;
  ReadContext& ctx_;
  std::vector<bool> consumed_;
  std::vector<const void*> before_slots_;
  std::vector<const void*> default_slots_;
  std::size_t slot_ = 0;
  std::size_t next_ = 0;
};

// Whether the index built for `before` also describes `now`'s board: the
// same adjacency tables, and the same ids, corner tiles and side ends at
// every position (items shared with `before` are the same by address).
bool sameBoardShape(const GameState& before, const GameState& now) {
  if (&*before.vertexAdj != &*now.vertexAdj || &*before.hexVertexIds != &*now.hexVertexIds) return false;
  if (before.hexes.size() != now.hexes.size() || before.vertices.size() != now.vertices.size() ||
      before.edges.size() != now.edges.size())
    return false;
  for (std::size_t i = 0; i < now.hexes.size(); ++i)
    if (&before.hexes[i] != &now.hexes[i] && before.hexes[i].id != now.hexes[i].id) return false;
  for (std::size_t i = 0; i < now.vertices.size(); ++i) {
    const Vertex& a = before.vertices[i];
    const Vertex& b = now.vertices[i];
    if (&a != &b && (a.id != b.id || a.hexes != b.hexes)) return false;
  }
  for (std::size_t i = 0; i < now.edges.size(); ++i) {
    const Edge& a = before.edges[i];
    const Edge& b = now.edges[i];
    if (&a != &b && (a.id != b.id || a.v1 != b.v1 || a.v2 != b.v2)) return false;
  }
  return true;
}

// The state `now`'s text reads as, from its outline and the document
// before; nullopt when anything fails.
std::optional<GameState> readAgainst(StateReader::Document& now, StateReader::Document& before) {
  ReadContext ctx;
  GameState out = before.state;  // so that the board's index can be kept; every member is set below
  OutlinedReader reader(now, before, ctx);
  members(reader, out);
  if (ctx.failed()) return std::nullopt;
  out.extra = reader.rest();
  if (ctx.failed()) return std::nullopt;
  if (!sameBoardShape(std::as_const(before.state), std::as_const(out))) out.reshapedBoard();
  return out;
}

}  // namespace

StateReader::StateReader() = default;
StateReader::~StateReader() = default;
StateReader::StateReader(StateReader&&) noexcept = default;
StateReader& StateReader::operator=(StateReader&&) noexcept = default;

Result<GameState> StateReader::read(std::string_view text) {
  auto now = std::make_unique<Document>();
  now->text.assign(text.data(), text.size());
  auto outlined = outlineObject(now->text, last_ ? &last_->members : nullptr);
  if (outlined) {
    now->members = std::move(*outlined);
    now->items.resize(now->members.size());
  }
  std::optional<GameState> state = outlined && last_ ? readAgainst(*now, *last_) : std::nullopt;
  if (state) {
    if (auto breach = findStateBreach(*state, last_->state))
      return Result<GameState>::failure("The game state is inconsistent: " + *breach);
  } else {
    Result<GameState> full = parseGameState(text);
    if (!full.ok()) return full;
    state = std::move(full).value();
  }
  if (outlined) {
    now->state = *state;
    last_ = std::move(now);
  } else {
    last_.reset();
  }
  return std::move(*state);
}

}  // namespace brennix::engine
