#pragma once
// A store of its own for each fuzz input: a fresh database file in a private
// temporary directory, so that every input meets the same store and a
// finding replays alone.
namespace brennix::fuzz {

// Closes the store, removes its files and opens a new one. The first call
// makes the directory and sets the fast test password count.
void fresh_store();

}  // namespace brennix::fuzz
