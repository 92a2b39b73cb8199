/*
 * Keeps the progress in process-wide atomics, so that the importing thread can add to them while
 * others read.
 */
#include "import_progress.hpp"

#include <atomic>

namespace brennix::db {
namespace {

std::atomic<bool> running{false};
std::atomic<std::int64_t> done{0};
std::atomic<std::int64_t> total{0};

}  // namespace

ImportProgress import_progress() { return {running.load(), done.load(), total.load()}; }

ImportProgressScope::ImportProgressScope() {
  done = 0;
  total = 0;
  // Set last, so a reader that sees `running` true does not get the previous import's counts.
  running = true;
}

ImportProgressScope::~ImportProgressScope() { running = false; }

void add_import_total(std::int64_t players) { total += players; }

void advance_import(std::int64_t players) { done += players; }

}  // namespace brennix::db
