#pragma once
// Copy-on-write containers for the large parts of a state. A copy shares
// everything; a change copies only what it touches, so deriving one state
// from another costs what changed, not the whole board.
//
// SharedList<T> holds its items one by one behind shared pointers. Iterating
// only reads, even on a non-const list. A change first makes the list of
// pointers this holder's own and then the item it reaches: `list[i]` on a
// non-const list copies item i if another state still shares it, so read a
// non-const list through std::as_const where nothing changes. editAll()
// makes every item the holder's own (for building a list and for tests, not
// for hot paths). Items keep their address while shared, so `&a[i] == &b[i]`
// says two states share an item without comparing it. eraseFront() on a list
// of pointers that is this holder's own only steps past the items and drops
// them in one go once they are as many as the items kept, so that a log that
// drops its oldest line for each new one does not move every line each time.
//
// SharedValue<T> is the same for one value that is read far more often than
// it is changed (the board's adjacency tables).
#include <algorithm>
#include <compare>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace brennix::engine {

template <class T>
class SharedList {
  using Slot = std::shared_ptr<T>;
  using Rep = std::vector<Slot>;

  template <class Value, class Base>
  class Iter {
   public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    Iter() = default;
    explicit Iter(Base at) : at_(at) {}
    // A mutable iterator converts to a reading one.
    template <class V, class B>
      requires(!std::is_same_v<B, Base> && std::is_convertible_v<B, Base>)
    Iter(const Iter<V, B>& other) : at_(other.base()) {}

    reference operator*() const { return **at_; }
    pointer operator->() const { return at_->get(); }
    reference operator[](difference_type n) const { return *at_[n]; }
    Iter& operator++() { return ++at_, *this; }
    Iter operator++(int) { return Iter(at_++); }
    Iter& operator--() { return --at_, *this; }
    Iter operator--(int) { return Iter(at_--); }
    Iter& operator+=(difference_type n) { return at_ += n, *this; }
    Iter& operator-=(difference_type n) { return at_ -= n, *this; }
    friend Iter operator+(Iter it, difference_type n) { return it += n; }
    friend Iter operator+(difference_type n, Iter it) { return it += n; }
    friend Iter operator-(Iter it, difference_type n) { return it -= n; }
    friend difference_type operator-(const Iter& a, const Iter& b) { return a.at_ - b.at_; }
    friend bool operator==(const Iter& a, const Iter& b) { return a.at_ == b.at_; }
    friend auto operator<=>(const Iter& a, const Iter& b) { return a.at_ <=> b.at_; }
    Base base() const { return at_; }

   private:
    Base at_{};
  };

 public:
  using value_type = T;
  using size_type = std::size_t;
  using iterator = Iter<T, typename Rep::iterator>;
  using const_iterator = Iter<const T, typename Rep::const_iterator>;

  SharedList() = default;
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}
  SharedList(std::vector<T> items) {
    if (items.empty()) return;
    rep_ = std::make_shared<Rep>();
    rep_->reserve(items.size());
    for (auto& item : items) rep_->push_back(std::make_shared<T>(std::move(item)));
  }

  std::size_t size() const { return rep_ ? rep_->size() - skip_ : 0; }
  bool empty() const { return size() == 0; }

  const T& operator[](std::size_t i) const { return *(*rep_)[skip_ + i]; }
  const T& front() const { return *(*rep_)[skip_]; }
  const T& back() const { return *rep_->back(); }
  const_iterator begin() const {
    return rep_ ? const_iterator(std::as_const(*rep_).begin() + static_cast<std::ptrdiff_t>(skip_)) : const_iterator();
  }
  const_iterator end() const { return rep_ ? const_iterator(std::as_const(*rep_).end()) : const_iterator(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }

  // The item, this list's own to change.
  T& operator[](std::size_t i) {
    Rep& rep = ownRep();
    return own(rep[skip_ + i]);
  }
  T& front() { return (*this)[0]; }
  T& back() { return (*this)[size() - 1]; }
  // Every item, made this list's own to change.
  struct Editable {
    iterator first, last;
    iterator begin() const { return first; }
    iterator end() const { return last; }
  };
  Editable editAll() {
    if (!rep_) return {};
    Rep& rep = ownRep();
    const auto first = rep.begin() + static_cast<std::ptrdiff_t>(skip_);
    for (auto it = first; it != rep.end(); ++it) own(*it);
    return {iterator(first), iterator(rep.end())};
  }

  void push_back(T item) { ownRep().push_back(std::make_shared<T>(std::move(item))); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return *ownRep().emplace_back(std::make_shared<T>(std::forward<Args>(args)...));
  }
  void pop_back() { ownRep().pop_back(); }
  void clear() {
    rep_.reset();
    skip_ = 0;
  }
  void resize(std::size_t n) {
    while (size() > n) pop_back();
    while (size() < n) emplace_back();
  }
  void reserve(std::size_t n) {
    Rep& rep = ownRep();
    rep.reserve(skip_ + n);
  }
  // Removes the first n items without copying the rest; a shared list of
  // pointers is copied without them, with room for one more.
  void eraseFront(std::size_t n) {
    n = std::min(n, size());
    if (n == 0) return;
    if (rep_.use_count() > 1) {
      auto kept = std::make_shared<Rep>();
      kept->reserve(size() - n + 1);
      kept->insert(kept->end(), rep_->begin() + static_cast<std::ptrdiff_t>(skip_ + n), rep_->end());
      rep_ = std::move(kept);
      skip_ = 0;
      return;
    }
    skip_ += n;
    if (skip_ >= size()) {
      rep_->erase(rep_->begin(), rep_->begin() + static_cast<std::ptrdiff_t>(skip_));
      skip_ = 0;
    }
  }
  const_iterator erase(const_iterator first, const_iterator last) {
    const auto from = first - begin();
    const auto to = last - begin();
    Rep& rep = ownRep();
    const auto live = rep.begin() + static_cast<std::ptrdiff_t>(skip_);
    return const_iterator(rep.erase(live + from, live + to));
  }
  const_iterator erase(const_iterator at) { return erase(at, at + 1); }
  void insert(const_iterator at, T item) {
    const auto from = rep_ ? at - begin() : 0;
    Rep& rep = ownRep();
    rep.insert(rep.begin() + static_cast<std::ptrdiff_t>(skip_) + from, std::make_shared<T>(std::move(item)));
  }

  std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }
  // The last item's own pointer (null when empty): while it is held, no
  // other item can take that address, so it names that item.
  std::shared_ptr<const T> backHandle() const { return empty() ? nullptr : rep_->back(); }

  // Shared items compare equal without being read.
  friend bool operator==(const SharedList& a, const SharedList& b) {
    if (a.rep_ == b.rep_ && a.skip_ == b.skip_) return true;
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const Slot& x = (*a.rep_)[a.skip_ + i];
      const Slot& y = (*b.rep_)[b.skip_ + i];
      if (x != y && !(*x == *y)) return false;
    }
    return true;
  }

 private:
  // The list of pointers, this holder's own; a copy leaves out the items
  // stepped past.
  Rep& ownRep() {
    if (!rep_) {
      rep_ = std::make_shared<Rep>();
      skip_ = 0;
    } else if (rep_.use_count() > 1) {
      rep_ = std::make_shared<Rep>(rep_->begin() + static_cast<std::ptrdiff_t>(skip_), rep_->end());
      skip_ = 0;
    }
    return *rep_;
  }
  static T& own(Slot& slot) {
    if (slot.use_count() > 1) slot = std::make_shared<T>(std::as_const(*slot));
    return *slot;
  }

  std::shared_ptr<Rep> rep_;  // null when empty
  std::size_t skip_ = 0;      // items at the front of *rep_ that eraseFront() stepped past
};

template <class T>
class SharedValue {
 public:
  SharedValue() : value_(std::make_shared<T>()) {}
  SharedValue(T value) : value_(std::make_shared<T>(std::move(value))) {}

  const T& operator*() const { return *value_; }
  const T* operator->() const { return value_.get(); }
  // The value, this holder's own to change.
  T& edit() {
    if (value_.use_count() > 1) value_ = std::make_shared<T>(std::as_const(*value_));
    return *value_;
  }

  friend bool operator==(const SharedValue& a, const SharedValue& b) {
    return a.value_ == b.value_ || *a.value_ == *b.value_;
  }

 private:
  std::shared_ptr<T> value_;
};

}  // namespace brennix::engine
