/*
 * Fills in the fixed application settings and confirms that the main window's page resolves in the
 * asset table. The build can also run on a second thread, which hands back either the
 * configuration or a failure text through a ContextJob on the waiting caller's stack.
 */
#include "app_config.hpp"

#include "app_data_dir.hpp"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <exception>
#include <optional>
#include <string>

namespace brennix {
namespace {

constexpr std::size_t kContextStackBytes = 8 * 1024 * 1024;
constexpr int kStartupFailure = 101;

struct ContextJob {
  std::optional<AppConfig> config;
  std::string failure;
};

// An exception leaving a thread's start routine would terminate the process, so each failure
// becomes text for the caller to print.
void* build_on_thread(void* raw) {
  auto* job = static_cast<ContextJob*>(raw);
  try {
    job->config = build_app_config();
  } catch (const std::exception& e) {
    job->failure = e.what();
  } catch (...) {
    job->failure = "unknown failure";
  }
  return nullptr;
}

}  // namespace

AppConfig build_app_config() {
  AppConfig config;
  config.product_name = "Brennix";
  config.version = BRENNIX_VERSION;
  config.identifier = kAppIdentifier;
  config.windows.push_back({"main", "Brennix", 1280, 800, "index.html"});
  config.icon_asset = "brennix-logo.svg";
  config.assets = asset_table();
  if (!resolve_asset(config.assets, config.windows.front().page)) {
    throw std::runtime_error("the asset table holds no page");
  }
  return config;
}

AppConfig build_app_config_on_context_thread() {
  pthread_attr_t attributes;
  pthread_t thread;
  ContextJob job;
  if (pthread_attr_init(&attributes) != 0 || pthread_attr_setstacksize(&attributes, kContextStackBytes) != 0 ||
      pthread_create(&thread, &attributes, build_on_thread, &job) != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::exit(kStartupFailure);
  }
  pthread_attr_destroy(&attributes);
  // The thread writes into `job` on this stack frame, so the join must come before any read of it
  // and before returning.
  pthread_join(thread, nullptr);
  if (!job.config) {
    std::fprintf(stderr, "failed to create the application configuration: %s\n", job.failure.c_str());
    std::exit(kStartupFailure);
  }
  return std::move(*job.config);
}

}  // namespace brennix
