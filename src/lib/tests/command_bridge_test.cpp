#include "command_bridge.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <optional>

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

}  // namespace
