#pragma once
// Where the program keeps its user's data on Linux, for every native part
// that writes there (the web view's data, the player store, the login key).
#include <filesystem>

namespace brennix {

// Reverse-domain identifier; names the program's data folders.
inline constexpr const char* kAppIdentifier = "org.brennix.Brennix";

// $XDG_DATA_HOME/org.brennix.Brennix; when XDG_DATA_HOME is unset or not an
// absolute path, $HOME/.local/share instead (the home from the user database
// when HOME is unset). Empty when no home is known at all.
std::filesystem::path app_data_dir();

}  // namespace brennix
