// A command from the page: its name, a newline, its arguments' text. Every
// known command answers exactly once, with a value or an error text; the
// store behind it is fresh for each input.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>

#include "command_bridge.hpp"
#include "support/fresh_store.hpp"
#include "support/fuzz_input.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The secret store's key file and the Secret Service stay out of the user's own.
  const auto home = std::filesystem::temp_directory_path() / ("brennix-fuzz-home-" + std::to_string(getpid()));
  std::filesystem::create_directories(home);
  setenv("HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [name, argsText] = brennix::fuzz::split_line(brennix::fuzz::as_text(data, size));
  // The search takes nothing from its caller but waits out its window for
  // answers; the datagrams it hears have a target of their own.
  if (name == "lan_discover") return 0;
  brennix::fuzz::fresh_store();
  std::promise<brennix::CommandOutcome> answer;
  std::atomic<int> replies{0};
  const bool known = brennix::dispatch_command(name, brennix::CallArguments{std::string(argsText), false},
                                               [&](brennix::CommandOutcome outcome) {
                                                 if (++replies == 1) answer.set_value(std::move(outcome));
                                               });
  if (!known) return 0;
  if (answer.get_future().wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    brennix::fuzz::fail("a command never answered", name);
  if (replies != 1) brennix::fuzz::fail("a command answered more than once", name);
  return 0;
}
