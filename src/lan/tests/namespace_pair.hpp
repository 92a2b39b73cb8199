#pragma once
// Two network namespaces of this test process joined by a veth pair, for
// tests that need a real link between two PCs.
//
// Each namespace belongs to one thread that left the process's namespace with
// unshare(CLONE_NEWNET); sockets and `ip` commands started on that thread
// live in its namespace. The namespaces have no names: they and their pair
// vanish with the threads and the last socket opened in them, however the
// test ends. Only the pair's two addresses and loopback inside each
// namespace are ever addressed.
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace brennix::lan::test::netns {

struct CommandResult {
  bool ok = false;
  std::string output;
};

// Where iproute2's `ip` is installed; empty when it is not.
std::string find_ip_tool();
// Runs `ip` with these arguments in the calling thread's namespace; gives up
// (and kills it) after 10 s.
CommandResult run_ip(const std::string& tool, std::vector<std::string> args);

// A thread in a network namespace of its own that runs the jobs given to it.
class NamespaceThread {
 public:
  NamespaceThread();
  ~NamespaceThread();
  NamespaceThread(const NamespaceThread&) = delete;
  NamespaceThread& operator=(const NamespaceThread&) = delete;

  int error() const { return error_; }  // errno of a failed unshare, else 0
  pid_t tid() const { return tid_; }

  // Runs `job` on this thread, inside its namespace, and waits for it. Every
  // job given here is bounded in time by itself.
  template <class Job>
  auto run(Job job) -> decltype(job()) {
    auto task = std::make_shared<std::packaged_task<decltype(job())()>>(std::move(job));
    auto done = task->get_future();
    boost::asio::post(io_, [task] { (*task)(); });
    return done.get();
  }

 private:
  boost::asio::io_context io_;
  boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_{io_.get_executor()};
  std::thread thread_;
  pid_t tid_ = 0;
  int error_ = 0;
};

// Namespace `a` holds link "bxa" with `address_a`/24, namespace `b` link
// "bxb" with `address_b`/24, both up, loopback up in each.
class NamespacePair {
 public:
  NamespacePair(std::string address_a, std::string address_b);
  // Why the pair could not be made here (no root, no iproute2, no veth); a
  // test skips with it (fails, under the test command).
  const std::optional<std::string>& unavailable() const { return unavailable_; }
  // What went wrong configuring a pair that was made (a test fails with it).
  const std::optional<std::string>& broken() const { return broken_; }
  NamespaceThread& a() { return *a_; }
  NamespaceThread& b() { return *b_; }
  // `ip` with these arguments inside `ns`; gives up (and kills it) after 10 s.
  CommandResult ip(NamespaceThread& ns, std::vector<std::string> args) const;

 private:
  std::string tool_;
  std::unique_ptr<NamespaceThread> a_ = std::make_unique<NamespaceThread>();
  std::unique_ptr<NamespaceThread> b_ = std::make_unique<NamespaceThread>();
  std::optional<std::string> unavailable_;
  std::optional<std::string> broken_;
};

// The test command, run as root, sets BRENNIX_REQUIRE_NAMESPACES: there a
// test that cannot make its namespaces fails, never skips.
bool namespaces_required();

}  // namespace brennix::lan::test::netns

#define BRENNIX_NAMESPACES_UNAVAILABLE(why)                                 \
  do {                                                                      \
    if (::brennix::lan::test::netns::namespaces_required()) FAIL() << (why); \
    GTEST_SKIP() << (why);                                                  \
  } while (0)
