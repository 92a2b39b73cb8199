// program_entry: runs `run` on the main thread (the UI thread) and turns an
// uncaught failure there into exit status 101.
#include <cstdio>
#include <cstring>
#include <exception>

#include "app_config.hpp"
#include "shell.hpp"

namespace {

constexpr int kUncaughtFailure = 101;

int run(int argc, char** argv) {
  brennix::ShellOptions options;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--automation") == 0) options.automation = true;
  }
  const brennix::AppConfig config = brennix::build_app_config_on_context_thread();
  return brennix::run_shell(config, options);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error while running Brennix: %s\n", e.what());
  } catch (...) {
    std::fputs("error while running Brennix\n", stderr);
  }
  return kUncaughtFailure;
}
