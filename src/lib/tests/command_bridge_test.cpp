#include "command_bridge.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>

#include "store_slot.hpp"
#include "store_testing.hpp"

namespace {

using brennix::CallArguments;
using brennix::CommandOutcome;

struct Answer {
  bool handled = false;
  std::optional<CommandOutcome> outcome;
};

// Calls a command and waits for its one answer (long commands answer from the
// asynchronous runtime).
Answer call(std::string_view name, const char* args_json, bool bytes = false) {
  CallArguments args{boost::json::parse(args_json).as_object(), bytes};
  auto promise = std::make_shared<std::promise<CommandOutcome>>();
  auto future = promise->get_future();
  auto replies = std::make_shared<int>(0);
  Answer answer;
  answer.handled = brennix::dispatch_command(name, args, [promise, replies](CommandOutcome outcome) {
    if ((*replies)++ == 0) promise->set_value(std::move(outcome));
  });
  if (answer.handled) {
    if (future.wait_for(std::chrono::seconds(30)) == std::future_status::ready) answer.outcome = future.get();
  }
  return answer;
}

TEST(CommandBridge, NamesMatchExactly) {
  for (const char* name : {"DB_INIT", "Db_request", "db_export ", "lan_status\n", "", "lan"}) {
    const Answer answer = call(name, "{}");
    EXPECT_FALSE(answer.handled) << name;
    EXPECT_FALSE(answer.outcome) << name;
  }
  EXPECT_EQ(brennix::command_not_found("DB_INIT"), "Command DB_INIT not found");
}

TEST(CommandBridge, ArgumentErrorsNameTheKeyTheCommandAndTheReason) {
  const struct {
    const char* command;
    const char* args;
    bool bytes;
    const char* error;
  } cases[] = {
      {"db_request", R"({})", false,
       "invalid args `path` for command `db_request`: command db_request missing required key path"},
      {"db_request", R"({"path":7})", false,
       "invalid args `path` for command `db_request`: invalid type: integer `7`, expected a string"},
      {"db_request", R"({"path":null})", false,
       "invalid args `path` for command `db_request`: invalid type: null, expected a string"},
      {"db_request", R"({})", true,
       "invalid args `path` for command `db_request`: command db_request expected a value for key path but the "
       "IPC call used a bytes payload"},
      {"lan_create_room", R"({"roomName":"Den","seats":[]})", false,
       "invalid args `hostName` for command `lan_create_room`: command lan_create_room missing required key hostName"},
      {"lan_create_room", R"({"hostName":"Ann","roomName":"Den"})", false,
       "invalid args `seats` for command `lan_create_room`: command lan_create_room missing required key seats"},
      {"lan_create_room", R"({"hostName":"Ann","roomName":"Den","seats":[],"optionsSummary":5})", false,
       "invalid args `optionsSummary` for command `lan_create_room`: invalid type: integer `5`, expected a string"},
      {"lan_create_room", R"({"hostName":"Ann","roomName":["Den"],"seats":[]})", false,
       "invalid args `roomName` for command `lan_create_room`: invalid type: sequence, expected a string"},
  };
  for (const auto& c : cases) {
    const Answer answer = call(c.command, c.args, c.bytes);
    ASSERT_TRUE(answer.handled) << c.args;
    ASSERT_TRUE(answer.outcome) << c.args;
    ASSERT_FALSE(answer.outcome->ok()) << c.args;
    EXPECT_EQ(answer.outcome->error(), c.error);
  }
}

TEST(CommandBridge, AcceptedArgumentsReachTheCommandBody) {
  // Null seats, absent and null optional values are accepted: these calls
  // resolve with the body's JSON answer rather than an argument error.
  for (const char* args : {R"({"hostName":"Ann","roomName":"Den","seats":null})",
                           R"({"hostName":"Ann","roomName":"Den","seats":[],"optionsSummary":null})"}) {
    const Answer answer = call("lan_create_room", args);
    ASSERT_TRUE(answer.outcome) << args;
    ASSERT_TRUE(answer.outcome->ok()) << args << ": " << answer.outcome->error();
    EXPECT_TRUE(answer.outcome->value().is_object());
  }
  EXPECT_TRUE(call("lan_status", "{}").outcome->ok());
}

TEST(CommandBridge, TwoDiscoveriesInQuickSuccessionBothAnswer) {
  auto first = std::async(std::launch::async, [] { return call("lan_discover", "{}"); });
  auto second = std::async(std::launch::async, [] { return call("lan_discover", "{}"); });
  for (auto* pending : {&first, &second}) {
    const Answer answer = pending->get();
    ASSERT_TRUE(answer.outcome);
    ASSERT_TRUE(answer.outcome->ok());
    EXPECT_TRUE(answer.outcome->value().as_object().contains("ok"));
  }
}

// The window's thread hands an import over and goes on: the call returns at
// once, the progress answers while the import works, and the import's answer
// comes when it is done.
TEST(CommandBridge, AStoreImportRunsOffTheCallersThreadAndReportsProgress) {
  std::string pattern = (std::filesystem::temp_directory_path() / "brennix-bridge-test-XXXXXX").string();
  ASSERT_TRUE(mkdtemp(pattern.data()));
  brennix::db::close_database();
  brennix::db::testing::set_database_directory(pattern);
  brennix::db::testing::set_password_iterations(1000);
  std::promise<void> reached;
  std::promise<void> release;
  auto released = release.get_future();
  brennix::db::testing::set_import_checkpoint([&](int step) {
    if (step != 3) return;
    reached.set_value();
    released.wait();
  });

  CallArguments args{boost::json::parse(R"({"path": "/import/legacy-json", "body": {"mode": "replace", "incoming":
      {"format": "brennix-db-v1", "users": [{"userid": 1, "name": "a", "password": "typed"},
      {"userid": 2, "name": "b", "password": "typed"}]}}})").as_object()};
  std::promise<CommandOutcome> answered;
  auto answer = answered.get_future();
  ASSERT_TRUE(brennix::dispatch_command("db_request", args, [&](CommandOutcome outcome) {
    answered.set_value(std::move(outcome));
  }));
  ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  const Answer progress = call("db_import_progress", "{}");
  ASSERT_TRUE(progress.outcome && progress.outcome->ok());
  EXPECT_EQ(progress.outcome->value(), boost::json::parse(R"({"ok": true, "running": true, "done": 2, "total": 2})"));

  release.set_value();
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const CommandOutcome outcome = answer.get();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), boost::json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(call("db_import_progress", "{}").outcome->value().at("running"), false);

  brennix::db::testing::set_import_checkpoint({});
  brennix::db::close_database();
  brennix::db::testing::set_database_directory(std::nullopt);
  brennix::db::testing::set_password_iterations(std::nullopt);
  std::filesystem::remove_all(pattern);
}

}  // namespace
