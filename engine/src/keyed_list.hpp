#pragma once
// A JSON object held as an ordered list of (key, value) pairs. The document's
// maps (resource counts, adjacency, pressure tables) are small and must keep
// their key order so that writing a state back gives the same text.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace brennix::engine {

template <class T>
class KeyedList {
 public:
  using Entry = std::pair<std::string, T>;

  KeyedList() = default;
  KeyedList(std::initializer_list<Entry> entries) : entries_(entries) {}

  const T* find(std::string_view key) const {
    for (const auto& entry : entries_)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
  T* find(std::string_view key) {
    for (auto& entry : entries_)
      if (entry.first == key) return &entry.second;
    return nullptr;
  }
  // The value under `key`, or `fallback` when the key is missing.
  T get(std::string_view key, T fallback = T{}) const {
    const T* value = find(key);
    return value ? *value : fallback;
  }
  // Replaces the value under `key`, appending the key when it is new.
  T& set(std::string_view key, T value) {
    if (T* existing = find(key)) return *existing = std::move(value);
    return entries_.emplace_back(std::string(key), std::move(value)).second;
  }
  // Appends a key the caller knows is not in the list yet (read from a JSON
  // object, whose keys are unique), without searching for it.
  T& appendNew(std::string_view key, T value) { return entries_.emplace_back(std::string(key), std::move(value)).second; }
  bool erase(std::string_view key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (it->first == key) {
        entries_.erase(it);
        return true;
      }
    return false;
  }

  bool empty() const { return entries_.empty(); }
  std::size_t size() const { return entries_.size(); }
  void reserve(std::size_t n) { entries_.reserve(n); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  auto begin() { return entries_.begin(); }
  auto end() { return entries_.end(); }

  bool operator==(const KeyedList&) const = default;

 private:
  std::vector<Entry> entries_;
};

// Resource name to a whole number; a missing key counts as 0.
using ResourceCounts = KeyedList<int>;

inline int countOf(const ResourceCounts& counts, std::string_view resource) {
  return counts.get(resource, 0);
}
inline void addCount(ResourceCounts& counts, std::string_view resource, int amount) {
  if (int* count = counts.find(resource)) *count += amount;
  else counts.appendNew(resource, amount);
}

}  // namespace brennix::engine
