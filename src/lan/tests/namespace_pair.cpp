/*
 * Builds a private two-host network out of threads and answers with reasons instead of exceptions
 * when the machine cannot provide one. Each NamespaceThread unshares its network first and then
 * serves posted jobs, so a child spawned by run_ip from such a job configures that thread's
 * namespace. NamespacePair checks the tool, then both threads, then creates the link and
 * configures it, and stops at the first failure; callers look at unavailable() and broken() before
 * using the pair.
 */
#include "namespace_pair.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <tuple>

extern char** environ;

namespace brennix::lan::test::netns {

using namespace std::chrono_literals;

std::string find_ip_tool() {
  for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
    if (access(path, X_OK) == 0) return path;
  return {};
}

CommandResult run_ip(const std::string& tool, std::vector<std::string> args) {
  CommandResult result;
  int out[2];
  // With O_CLOEXEC the child keeps just the two dup2 copies made below, so the pipe reaches its
  // end when the child exits.
  if (pipe2(out, O_CLOEXEC) != 0) return {false, std::strerror(errno)};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, out[1], 2);
  args.insert(args.begin(), tool);
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent must drop its write end, or read() would never see the end of output.
  close(out[1]);
  if (spawned != 0) {
    close(out[0]);
    return {false, std::strerror(spawned)};
  }
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  char buffer[512];
  for (;;) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left <= 0ms) {
      kill(pid, SIGKILL);
      result.output += " (killed after 10 s)";
      break;
    }
    pollfd p{out[0], POLLIN, 0};
    // A time-out or a signal leaves revents at 0, so the loop goes back and recomputes the time
    // left. A hang-up sets revents too, and read() then returns 0.
    if (poll(&p, 1, static_cast<int>(left.count())) < 0 && errno != EINTR) break;
    if (p.revents == 0) continue;
    ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0) break;  // end of output
    result.output.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // A child killed at the deadline did not exit normally, so it counts as failed.
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

NamespaceThread::NamespaceThread() {
  std::promise<int> entered;
  auto error = entered.get_future();
  thread_ = std::thread([this, &entered] {
    const int failure = unshare(CLONE_NEWNET) == 0 ? 0 : errno;
    tid_ = gettid();
    // tid_ is written before this, so the constructor's get() makes it visible to the creating
    // thread. After a failed unshare the loop never runs, and a job posted then would wait
    // forever.
    entered.set_value(failure);
    if (failure == 0) io_.run();
  });
  error_ = error.get();
}

NamespaceThread::~NamespaceThread() {
  // Without the work guard run() returns once its jobs are done; join() would otherwise block.
  work_.reset();
  thread_.join();
}

CommandResult NamespacePair::ip(NamespaceThread& ns, std::vector<std::string> args) const {
  return ns.run([&] { return run_ip(tool_, std::move(args)); });
}

NamespacePair::NamespacePair(std::string address_a, std::string address_b) : tool_(find_ip_tool()) {
  if (tool_.empty()) {
    unavailable_ = "iproute2's ip command is not installed.";
    return;
  }
  for (auto* ns : {a_.get(), b_.get()})
    if (ns->error() != 0) {
      unavailable_ = std::string("creating a network namespace is not permitted here (unshare: ") +
                     std::strerror(ns->error()) + "); run as root.";
      return;
    }
  // Both ends are created directly inside the two namespaces.
  auto pair = ip(*a_, {"link", "add", "bxa", "type", "veth", "peer", "name", "bxb", "netns", std::to_string(b_->tid())});
  if (!pair.ok) {
    unavailable_ = "a veth pair cannot be created here: " + pair.output;
    return;
  }
  for (auto [ns, link, address] : {std::tuple{a_.get(), "bxa", &address_a}, std::tuple{b_.get(), "bxb", &address_b}}) {
    for (std::vector<std::string> command : {std::vector<std::string>{"link", "set", "lo", "up"},
                                             {"address", "add", *address + "/24", "dev", link},
                                             {"link", "set", link, "up"}}) {
      auto result = ip(*ns, command);
      if (!result.ok) {
        broken_ = "ip " + command.front() + " " + command[1] + " failed: " + result.output;
        return;
      }
    }
  }
}

bool namespaces_required() {
  const char* required = std::getenv("BRENNIX_REQUIRE_NAMESPACES");
  return required && *required;
}

}  // namespace brennix::lan::test::netns
