#pragma once
// Starts a detached task whose failure ends only that task: an exception that
// escapes it is reported on standard error instead of ending the process or
// vanishing unseen.
#include <boost/asio/awaitable.hpp>
#include <boost/asio/co_spawn.hpp>

#include <exception>
#include <string>

namespace brennix::lan {

void report_task_failure(const std::string& task, std::exception_ptr failure);

template <class Executor>
void spawn_task(const Executor& executor, boost::asio::awaitable<void> task, std::string name) {
  boost::asio::co_spawn(executor, std::move(task), [name = std::move(name)](std::exception_ptr failure) {
    if (failure) report_task_failure(name, failure);
  });
}

}  // namespace brennix::lan
