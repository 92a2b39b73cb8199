/*
 * Drives the command bridge as the page does, with a command name and JSON text, and checks what
 * comes back. Most tests go through a helper that turns the reply callback into a blocking wait;
 * the import test dispatches directly because it must act while the command is still running. Two
 * levels of failure are kept apart: a rejected call carries an error text, while a command that
 * ran resolves with JSON that may itself say "ok": false. Store tests redirect process-wide
 * database settings to a temporary directory and have to put them back before they end.
 */
#include "command_bridge.hpp"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "store_slot.hpp"
#include "store_testing.hpp"

namespace {

using brennix::CallArguments;
using brennix::CommandOutcome;

// What one call led to. An outcome is absent when the name was not handled, and also when no reply
// came in time, so tests check for it before reading it.
struct Answer {
  bool handled = false;
  std::optional<CommandOutcome> outcome;
};

// Calls a command and waits for its one answer (long commands answer from the
// asynchronous runtime).
Answer call(std::string_view name, std::string args_json, bool bytes = false) {
  CallArguments args{std::move(args_json), bytes};
  // The promise and the counter are shared with the callback because a reply may arrive after the
  // wait below has given up and this function has returned.
  auto promise = std::make_shared<std::promise<CommandOutcome>>();
  auto future = promise->get_future();
  auto replies = std::make_shared<int>(0);
  Answer answer;
  answer.handled = brennix::dispatch_command(name, args, [promise, replies](CommandOutcome outcome) {
    // Only the first reply is kept; setting a promise a second time would throw in the thread that
    // answers.
    if ((*replies)++ == 0) promise->set_value(std::move(outcome));
  });
  // An unknown name gets no reply from the dispatcher, so waiting for one would only use up the 30
  // seconds.
  if (answer.handled) {
    if (future.wait_for(std::chrono::seconds(30)) == std::future_status::ready) answer.outcome = future.get();
  }
  return answer;
}

TEST(CommandBridge, NamesMatchExactly) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the embedded NUL: the last name is 12 characters long, whereas a plain C
  // string would end after 10 and read as the valid "db_request".
  for (const std::string_view name :
       {"DB_INIT"sv, "Db_request"sv, "db_export "sv, "lan_status\n"sv, ""sv, "lan"sv, "db_request\0x"sv}) {
    const Answer answer = call(name, "{}");
    EXPECT_FALSE(answer.handled) << name;
    EXPECT_FALSE(answer.outcome) << name;
  }
  EXPECT_EQ(brennix::command_not_found("DB_INIT"), "Command DB_INIT not found");
}

TEST(CommandBridge, ArgumentErrorsNameTheKeyTheCommandAndTheReason) {
  // A missing key, a wrong type and a bytes payload each have their own wording. With several keys
  // at stake, the first faulty one is named. optionsSummary may be left out, but when present with
  // a number it is still refused.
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

// A store in a fresh temporary directory for the test's lifetime.
class TempStore {
 public:
  TempStore() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brennix-bridge-test-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so the string holds the real path only after
    // this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    // Closing comes before the directory changes, so that a database opened by an earlier test
    // does not stay in use. The settings below belong to the process, not to this object.
    brennix::db::close_database();
    brennix::db::testing::set_database_directory(dir_);
    brennix::db::testing::set_password_iterations(1000);
  }
  ~TempStore() {
    // The database is closed before its files are deleted, and both overrides are withdrawn so
    // that later tests do not inherit a removed directory.
    brennix::db::close_database();
    brennix::db::testing::set_database_directory(std::nullopt);
    brennix::db::testing::set_password_iterations(std::nullopt);
    std::filesystem::remove_all(dir_);
  }

 private:
  std::filesystem::path dir_;
};

// Gives exactly `depth` levels, the innermost being an object: nested(3) is "[[{}]]". The depth
// must be at least 1, since depth - 1 would wrap round at 0.
std::string nested(std::size_t depth) { return std::string(depth - 1, '[') + "{}" + std::string(depth - 1, ']'); }

// Arguments are read where the command runs, within bounds; each failure is
// answered with its own sentence, and a state within the store's bound
// reaches the store, which answers for it.
TEST(CommandBridge, ArgumentsAreReadWithinBoundsEachFailureWithItsOwnSentence) {
  const TempStore store;
  ASSERT_TRUE(call("db_request", R"({"path": "/users/create", "body": {"name": "ann", "password": "pw",
      "firstName": "Ann", "lastName": "Lee"}})").outcome->ok());
  // The state sits two levels down, inside the request and its body, so save(257) nests 259 levels
  // in total.
  const auto save = [](std::size_t depth) {
    return R"({"path": "/matches/save", "body": {"userid": 1, "gameId": "g", "state": )" + nested(depth) + "}}";
  };
  // The deepest request that carries a state: a legacy import's save.
  const auto legacy_save = [](std::size_t depth) {
    // Here five levels enclose the state: request, body, incoming, the matches array and the
    // match. A state of 256 levels therefore makes 261 in all.
    return R"({"path": "/import/legacy-json", "body": {"mode": "merge", "incoming":
      {"format": "brennix-db-v1", "users": [{"userid": 1, "name": "bo", "password": "b"}],
      "matches": [{"game_id": "deep", "userid": 1, "state": )" + nested(depth) + "}]}}}";
  };
  // The two bounds differ. save(257), at 259 levels, is read and then refused by the store, as a
  // resolved answer. legacy_save(256), at 261, must pass, while legacy_save(257), at 262, is
  // rejected before the store sees it. The text cases cover lone surrogate escapes and a raw byte
  // that is not UTF-8.
  const struct {
    const char* command;
    std::string args;
    const char* answer;  // the store's answer, or null for a rejection
    const char* error;
  } cases[] = {
      {"db_request", save(257),
       R"({"ok": false, "error": "This game cannot be saved: its state nests deeper than 256 levels."})", nullptr},
      {"db_request", legacy_save(256), R"({"ok": true, "merged": true})", nullptr},
      {"db_request", legacy_save(257), nullptr, "The arguments of command `db_request` nest deeper than 256 levels."},
      {"db_request", save(600), nullptr, "The arguments of command `db_request` nest deeper than 256 levels."},
      {"db_request", save(100000), nullptr, "The arguments of command `db_request` nest deeper than 256 levels."},
      {"db_request", R"({"path": "/users", "body": {"name": "\ud800"}})", nullptr,
       "The arguments of command `db_request` are not valid text."},
      {"db_request", "{\"path\": \"/users\", \"body\": \"\xff\"}", nullptr,
       "The arguments of command `db_request` are not valid text."},
      {"lan_create_room", R"({"hostName": "Ann", "roomName": "Den", "seats": )" + nested(300) + "}", nullptr,
       "The arguments of command `lan_create_room` nest deeper than 256 levels."},
      {"secret_seal", R"({"text": "\udc00"})", nullptr, "The arguments of command `secret_seal` are not valid text."},
  };
  for (const auto& c : cases) {
    const Answer answer = call(c.command, c.args);
    // Failure messages show only the first 80 characters, because the deepest request runs to
    // about 200,000.
    ASSERT_TRUE(answer.outcome) << c.args.substr(0, 80);
    if (c.answer) {
      ASSERT_TRUE(answer.outcome->ok()) << answer.outcome->error();
      EXPECT_EQ(answer.outcome->value(), boost::json::parse(c.answer));
    } else {
      ASSERT_FALSE(answer.outcome->ok()) << c.args.substr(0, 80);
      EXPECT_EQ(answer.outcome->error(), c.error);
    }
  }
}

TEST(CommandBridge, AcceptedArgumentsReachTheCommandBody) {
  // Null seats, absent and null optional values are accepted: these calls
  // resolve with the body's JSON answer rather than an argument error.
  for (const char* args : {R"({"hostName":"Ann","roomName":"Den","seats":null})",
                           R"({"hostName":"Ann","roomName":"Den","seats":[],"optionsSummary":null})"}) {
    const Answer answer = call("lan_create_room", args);
    ASSERT_TRUE(answer.outcome) << args;
    // This says only that the arguments were accepted; the object itself may still report that the
    // room could not be opened.
    ASSERT_TRUE(answer.outcome->ok()) << args << ": " << answer.outcome->error();
    EXPECT_TRUE(answer.outcome->value().is_object());
  }
  EXPECT_TRUE(call("lan_status", "{}").outcome->ok());
}

TEST(CommandBridge, TwoDiscoveriesInQuickSuccessionBothAnswer) {
  // The async policy forces a thread for each call, so the second discovery can begin while the
  // first is still waiting.
  auto first = std::async(std::launch::async, [] { return call("lan_discover", "{}"); });
  auto second = std::async(std::launch::async, [] { return call("lan_discover", "{}"); });
  for (auto* pending : {&first, &second}) {
    const Answer answer = pending->get();
    ASSERT_TRUE(answer.outcome);
    ASSERT_TRUE(answer.outcome->ok());
    // Only the presence of the key is checked, not its value, so the test does not depend on
    // discovery succeeding.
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
  // Holds the import at step 3 until the test releases it, which makes the middle of the import
  // observable without timing guesses. The promise can be set once only, so step 3 must come once
  // per import.
  brennix::db::testing::set_import_checkpoint([&](int step) {
    if (step != 3) return;
    reached.set_value();
    released.wait();
  });

  CallArguments args{R"({"path": "/import/legacy-json", "body": {"mode": "replace", "incoming":
      {"format": "brennix-db-v1", "users": [{"userid": 1, "name": "a", "password": "typed"},
      {"userid": 2, "name": "b", "password": "typed"}]}}})"};
  std::promise<CommandOutcome> answered;
  auto answer = answered.get_future();
  // The call() helper would not do here: it would wait for the answer while the import waits for
  // the release. If the import ran on this thread, the checkpoint would block and this dispatch
  // would never return.
  ASSERT_TRUE(brennix::dispatch_command("db_request", args, [&](CommandOutcome outcome) {
    answered.set_value(std::move(outcome));
  }));
  ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // A zero wait just polls: the import has begun, yet no answer may have been given.
  EXPECT_EQ(answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  const Answer progress = call("db_import_progress", "{}");
  ASSERT_TRUE(progress.outcome && progress.outcome->ok());
  // Both users are already counted while the import is still running, so done equal to total does
  // not mean finished; "running" tells that.
  EXPECT_EQ(progress.outcome->value(), boost::json::parse(R"({"ok": true, "running": true, "done": 2, "total": 2})"));

  release.set_value();
  // The answer has to arrive before the test ends, since the callback and the checkpoint refer to
  // local variables.
  ASSERT_EQ(answer.wait_for(std::chrono::seconds(30)), std::future_status::ready);
  const CommandOutcome outcome = answer.get();
  ASSERT_TRUE(outcome.ok()) << outcome.error();
  EXPECT_EQ(outcome.value(), boost::json::parse(R"({"ok": true, "replaced": true})"));
  EXPECT_EQ(call("db_import_progress", "{}").outcome->value().at("running"), false);

  // The checkpoint goes first because it refers to this test's promises; the database is then
  // closed before its directory is removed.
  brennix::db::testing::set_import_checkpoint({});
  brennix::db::close_database();
  brennix::db::testing::set_database_directory(std::nullopt);
  brennix::db::testing::set_password_iterations(std::nullopt);
  std::filesystem::remove_all(pattern);
}

}  // namespace
