#pragma once
// The open connections, counted in all and per peer address, so that no
// single address can take every slot and lock the others out.
#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace brennix::lan {

class ConnectionTable {
 public:
  ConnectionTable(std::size_t max_total, std::size_t max_per_peer) : max_total_(max_total), max_per_peer_(max_per_peer) {}
  ConnectionTable(const ConnectionTable&) = delete;
  ConnectionTable& operator=(const ConnectionTable&) = delete;

  // Holds one slot for as long as it lives.
  class Slot {
   public:
    Slot(Slot&& other) noexcept : table_(other.table_), peer_(std::move(other.peer_)) { other.table_ = nullptr; }
    Slot& operator=(Slot&&) = delete;
    ~Slot();
    const std::string& peer() const { return peer_; }

   private:
    friend class ConnectionTable;
    Slot(ConnectionTable* table, std::string peer) : table_(table), peer_(std::move(peer)) {}
    ConnectionTable* table_;
    std::string peer_;
  };

  // A slot, or nothing when the table or this peer's share is full.
  std::optional<Slot> admit(const std::string& peer);
  std::size_t open() const;

 private:
  void release(const std::string& peer);

  mutable std::mutex mutex_;
  std::size_t max_total_;
  std::size_t max_per_peer_;
  std::size_t total_ = 0;
  std::map<std::string, std::size_t> per_peer_;
};

}  // namespace brennix::lan
