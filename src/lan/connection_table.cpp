/*
 * Counts connections through move-only Slots: admit() raises the total and the peer's count
 * together under one mutex, and destroying the Slot lowers both.
 */
#include "connection_table.hpp"

namespace brennix::lan {

ConnectionTable::Slot::~Slot() {
  if (table_) table_->release(peer_);
}

std::optional<ConnectionTable::Slot> ConnectionTable::admit(const std::string& peer) {
  std::lock_guard guard(mutex_);
  auto& mine = per_peer_[peer];
  if (total_ >= max_total_ || mine >= max_per_peer_) {
    // The lookup above inserted a zero count for an unknown peer; a refusal must not leave it
    // behind.
    if (mine == 0) per_peer_.erase(peer);
    return std::nullopt;
  }
  ++mine;
  ++total_;
  return Slot(this, peer);
}

std::size_t ConnectionTable::open() const {
  std::lock_guard guard(mutex_);
  return total_;
}

void ConnectionTable::release(const std::string& peer) {
  std::lock_guard guard(mutex_);
  --total_;
  auto found = per_peer_.find(peer);
  if (found != per_peer_.end() && --found->second == 0) per_peer_.erase(found);
}

}  // namespace brennix::lan
