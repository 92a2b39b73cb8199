/*
 * Turns a task's stored exception into one line on standard error, naming the task.
 */
#include "spawn_task.hpp"

#include <cstdio>
#include <stdexcept>

namespace brennix::lan {

void report_task_failure(const std::string& task, std::exception_ptr failure) {
  try {
    // Needs a non-null pointer, which spawn_task checks first; rethrowing is the way to reach the
    // message.
    std::rethrow_exception(failure);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "brennix LAN: %s ended by an error: %s\n", task.c_str(), error.what());
  } catch (...) {
    std::fprintf(stderr, "brennix LAN: %s ended by an unknown error\n", task.c_str());
  }
}

}  // namespace brennix::lan
