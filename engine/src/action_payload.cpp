/*
 * Turns loosely typed JSON into values an operation can use, keeping a good value, an absent field
 * and a bad field apart. The constructor settles whether the payload is usable and keeps a pointer
 * into the caller's JSON; the typed readers look members up through find and hand numbers and
 * counts to readIndex and readCounts. A malformed payload leaves that pointer null, so its fields
 * read as absent, not bad: wellFormed must be checked as well as each field's ok.
 */
#include "action_payload.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "rules_catalogue.hpp"

namespace brennix::engine {

PayloadField<int> readIndex(const boost::json::value& value) {
  if (value.is_null()) return {};
  constexpr double kMax = std::numeric_limits<int>::max();
  if (const auto* i = value.if_int64()) {
    if (*i < 0 || *i > static_cast<std::int64_t>(kMax)) return PayloadField<int>::bad();
    return {true, static_cast<int>(*i)};
  }
  if (const auto* u = value.if_uint64()) {
    if (*u > static_cast<std::uint64_t>(kMax)) return PayloadField<int>::bad();
    return {true, static_cast<int>(*u)};
  }
  if (const auto* d = value.if_double()) {
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined. So 2.0 gives 2, while 2.5, -1.0 and 3e9 are refused.
    if (!std::isfinite(*d) || std::floor(*d) != *d || *d < 0 || *d > kMax) return PayloadField<int>::bad();
    return {true, static_cast<int>(*d)};
  }
  return PayloadField<int>::bad();
}

PayloadField<ResourceCounts> readCounts(const boost::json::value& value, const GameState& state) {
  if (value.is_null()) return {};
  const auto* object = value.if_object();
  const auto& resources = activeResources(state);
  // Keys within an object are unique, so more members than active resources means a foreign key;
  // refusing early also bounds the loop.
  if (!object || object->size() > resources.size()) return PayloadField<ResourceCounts>::bad();
  ResourceCounts counts;
  for (const auto& member : *object) {
    const std::string_view key(member.key().data(), member.key().size());
    if (std::find(resources.begin(), resources.end(), key) == resources.end()) return PayloadField<ResourceCounts>::bad();
    const PayloadField<int> amount = readIndex(member.value());
    // readIndex takes null as absent, but a resource that is named needs a number, so a null
    // amount refuses the whole object.
    if (!amount.ok || !amount.value) return PayloadField<ResourceCounts>::bad();
    counts.set(key, *amount.value);
  }
  return {true, std::move(counts)};
}

ActionPayload::ActionPayload(const boost::json::value& payload) {
  if (payload.is_null()) return;
  const auto* object = payload.if_object();
  if (!object || object->size() > kMaxPayloadMembers) {
    wellFormed_ = false;
    return;
  }
  object_ = object;
}

const boost::json::value* ActionPayload::find(std::string_view key) const {
  const auto* value = object_ ? object_->if_contains(key) : nullptr;
  // A null member is reported as missing, so the typed readers treat it as absent rather than
  // ill-typed.
  return value && !value->is_null() ? value : nullptr;
}

PayloadField<std::string> ActionPayload::text(std::string_view key) const {
  const auto* value = find(key);
  if (!value) return {};
  const auto* s = value->if_string();
  if (!s) return PayloadField<std::string>::bad();
  return {true, std::string(s->data(), s->size())};
}

PayloadField<int> ActionPayload::index(std::string_view key) const {
  const auto* value = find(key);
  return value ? readIndex(*value) : PayloadField<int>{};
}

PayloadField<bool> ActionPayload::boolean(std::string_view key) const {
  const auto* value = find(key);
  if (!value) return {};
  if (const auto* b = value->if_bool()) return {true, *b};
  return PayloadField<bool>::bad();
}

PayloadField<ResourceCounts> ActionPayload::counts(std::string_view key, const GameState& state) const {
  const auto* value = find(key);
  return value ? readCounts(*value, state) : PayloadField<ResourceCounts>{};
}

}  // namespace brennix::engine
