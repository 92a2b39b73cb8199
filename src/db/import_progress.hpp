#pragma once
// How far the running import is, so that the page can show it while it
// waits: players done of all. Written by the thread that runs the import,
// read from any other without the store lock.
#include <cstdint>

namespace brennix::db {

struct ImportProgress {
  bool running = false;
  std::int64_t done = 0;
  std::int64_t total = 0;
};

ImportProgress import_progress();

// Marks an import as running for its lifetime, starting at 0 of 0.
class ImportProgressScope {
 public:
  ImportProgressScope();
  ~ImportProgressScope();
  ImportProgressScope(const ImportProgressScope&) = delete;
  ImportProgressScope& operator=(const ImportProgressScope&) = delete;
};

void add_import_total(std::int64_t players);
void advance_import(std::int64_t players = 1);

}  // namespace brennix::db
