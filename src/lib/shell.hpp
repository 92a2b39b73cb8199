#pragma once
// The desktop shell on GTK 3 and WebKitGTK: the window, the private scheme
// that serves the asset table, and the page's command channel.
#include "app_config.hpp"

namespace brennix {

struct ShellOptions {
  // Lets WebKitWebDriver drive the program's one view (end-to-end tests).
  bool automation = false;
};

// Runs the event loop until the window closes; returns the exit status.
int run_shell(const AppConfig& config, const ShellOptions& options);

}  // namespace brennix
