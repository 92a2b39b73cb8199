#pragma once
// Internal hooks for the store's own tests and benchmarks; no product code
// calls them.
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>

namespace brennix::db::testing {

// Puts "brennix.db" into `directory` instead of the user's data folder (and
// moves no earlier store); nullopt restores the real location.
void set_database_directory(std::optional<std::filesystem::path> directory);

// Where opening the store looks for an earlier build's store; nullopt
// restores the real place (none while the directory above is set).
void set_earlier_store(std::optional<std::filesystem::path> earlier);

// Replaces the password iteration count (tests that create many players);
// nullopt restores the product count.
void set_password_iterations(std::optional<int> iterations);

// Replaces the clock behind every timestamp; an empty function restores it.
void set_clock(std::function<std::chrono::system_clock::time_point()> clock);

// Called at numbered points inside long imports (1: after each copied block
// of a replacing import, 2: after each merged player, 3: after each batch of
// players written), so that a test can end the process or look at the
// progress there; an empty function removes it.
void set_import_checkpoint(std::function<void(int step)> hook);

}  // namespace brennix::db::testing
