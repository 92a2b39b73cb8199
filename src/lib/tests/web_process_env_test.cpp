/*
 * Runs prepare_web_process_environment with both variables absent and then with both preset,
 * reading the results back from this process's own environment.
 */
#include "web_process_env.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scoped_env.hpp"

namespace {

// The marker makes a missing variable show up as a plain mismatch, since a std::string must not be
// built from null.
std::string env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "<unset>";
}

TEST(WebProcessEnvironment, UnsetValuesAreSetForTheWebProcesses) {
  brennix::testing::ScopedEnv scoped;
  scoped.unset("Malloc").unset("GLIBC_TUNABLES");
  brennix::prepare_web_process_environment();
  EXPECT_EQ(env("Malloc"), "1");
  EXPECT_EQ(env("GLIBC_TUNABLES"), "glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=134217728");
}

TEST(WebProcessEnvironment, ValuesTheUserSetAreKept) {
  brennix::testing::ScopedEnv scoped;
  scoped.set("Malloc", "0").set("GLIBC_TUNABLES", "glibc.malloc.arena_max=2");
  brennix::prepare_web_process_environment();
  EXPECT_EQ(env("Malloc"), "0");
  EXPECT_EQ(env("GLIBC_TUNABLES"), "glibc.malloc.arena_max=2");
}

}  // namespace
