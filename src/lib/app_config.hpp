#pragma once
// The application configuration: built once at start, never changed.
#include <span>
#include <string>
#include <vector>

#include "asset_table.hpp"

namespace brennix {

struct WindowSettings {
  std::string label;
  std::string title;
  int width = 0;
  int height = 0;
  std::string page;  // an asset path
};

struct AppConfig {
  std::string product_name;
  std::string version;
  // Reverse-domain identifier; names the web view's data folders.
  std::string identifier;
  std::vector<WindowSettings> windows;
  // The window and task-bar icon, an entry of the asset table.
  std::string icon_asset;
  std::span<const AssetEntry> assets;
};

AppConfig build_app_config();

// Builds the configuration on a thread with an 8 MiB stack and waits for it.
// Ends the process with status 101 when that thread cannot start or fails.
AppConfig build_app_config_on_context_thread();

}  // namespace brennix
