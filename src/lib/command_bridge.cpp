#include "command_bridge.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json/serialize.hpp>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "async_runtime.hpp"
#include "lan_service.hpp"
#include "player_store.hpp"
#include "secret_store.hpp"

namespace brennix {
namespace {

// An argument error: the rejection text names the key, the command and why.
struct ArgumentError {
  std::string text;
};

ArgumentError argument_error(std::string_view command, std::string_view key, std::string_view reason) {
  return {"invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(reason)};
}

std::string describe_kind(const boost::json::value& value) {
  switch (value.kind()) {
    case boost::json::kind::null: return "null";
    case boost::json::kind::bool_: return std::string("boolean `") + (value.get_bool() ? "true" : "false") + "`";
    case boost::json::kind::int64:
    case boost::json::kind::uint64: return "integer `" + boost::json::serialize(value) + "`";
    case boost::json::kind::double_: return "floating point `" + boost::json::serialize(value) + "`";
    case boost::json::kind::string: return "string " + boost::json::serialize(value);
    case boost::json::kind::array: return "sequence";
    case boost::json::kind::object: return "map";
  }
  return "value";
}

// Takes the arguments of one command out of a call, in the order the command
// lists them; the first bad one is the call's rejection.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, const CallArguments& args) : command_(command), args_(args) {}

  std::variant<std::string, ArgumentError> required_text(std::string_view key) const {
    if (auto error = bytes_error(key)) return *error;
    const auto* value = args_.object.if_contains(key);
    if (!value) return missing(key);
    if (!value->is_string()) return invalid_type(key, *value);
    return std::string(value->get_string());
  }

  std::variant<boost::json::value, ArgumentError> required_value(std::string_view key) const {
    if (auto error = bytes_error(key)) return *error;
    const auto* value = args_.object.if_contains(key);
    if (!value) return missing(key);
    return *value;
  }

  std::variant<std::optional<std::string>, ArgumentError> optional_text(std::string_view key) const {
    if (auto error = bytes_error(key)) return *error;
    const auto* value = args_.object.if_contains(key);
    if (!value || value->is_null()) return std::optional<std::string>();
    if (!value->is_string()) return invalid_type(key, *value);
    return std::optional<std::string>(std::string(value->get_string()));
  }

  // Absent and null both mean no value. Only checks that it can be taken
  // (take_optional_value moves it out).
  std::variant<std::monostate, ArgumentError> optional_value_kind(std::string_view key) const {
    if (auto error = bytes_error(key)) return *error;
    return std::monostate();
  }

 private:
  std::optional<ArgumentError> bytes_error(std::string_view key) const {
    if (!args_.bytes_payload) return std::nullopt;
    return argument_error(command_, key,
                          "command " + std::string(command_) + " expected a value for key " + std::string(key) +
                              " but the IPC call used a bytes payload");
  }
  ArgumentError missing(std::string_view key) const {
    return argument_error(command_, key,
                          "command " + std::string(command_) + " missing required key " + std::string(key));
  }
  ArgumentError invalid_type(std::string_view key, const boost::json::value& value) const {
    return argument_error(command_, key, "invalid type: " + describe_kind(value) + ", expected a string");
  }

  std::string_view command_;
  const CallArguments& args_;
};

template <class T>
const ArgumentError* error_of(const std::variant<T, ArgumentError>& extracted) {
  return std::get_if<ArgumentError>(&extracted);
}

// Runs a long command on the asynchronous runtime; the task owns the reply.
void spawn_task(ReplySlot reply, std::function<boost::asio::awaitable<CommandOutcome>()> body) {
  auto task = [](ReplySlot reply, std::function<boost::asio::awaitable<CommandOutcome>()> body)
      -> boost::asio::awaitable<void> {
    std::optional<CommandOutcome> outcome;
    try {
      outcome = co_await body();
    } catch (const std::exception& e) {
      outcome = CommandOutcome::failure(e.what());
    }
    reply(std::move(*outcome));
  };
  boost::asio::co_spawn(async_runtime(), task(std::move(reply), std::move(body)), boost::asio::detached);
}

// The store's commands run one after another, in the order they arrive, on
// the asynchronous runtime: the window never waits for the store's work or
// its lock, and requests keep their order.
void queue_store_command(ReplySlot reply, std::function<CommandOutcome()> body) {
  using Strand = boost::asio::strand<boost::asio::thread_pool::executor_type>;
  // Leaked like the pool it runs on.
  static auto* queue = new Strand(boost::asio::make_strand(async_runtime()));
  boost::asio::post(*queue, [reply = std::move(reply), body = std::move(body)] { reply(body()); });
}

// An optional value moved out of the call (checked by the reader first).
boost::json::value take_optional_value(CallArguments& args, std::string_view key) {
  auto* value = args.object.if_contains(key);
  return value ? std::move(*value) : boost::json::value();
}

boost::asio::awaitable<CommandOutcome> run_lan_create_room(CallArguments args) {
  const ArgumentReader reader("lan_create_room", args);
  auto host_name = reader.required_text("hostName");
  if (auto* error = error_of(host_name)) co_return CommandOutcome::failure(error->text);
  auto room_name = reader.required_text("roomName");
  if (auto* error = error_of(room_name)) co_return CommandOutcome::failure(error->text);
  auto seats = reader.required_value("seats");
  if (auto* error = error_of(seats)) co_return CommandOutcome::failure(error->text);
  auto summary = reader.optional_text("optionsSummary");
  if (auto* error = error_of(summary)) co_return CommandOutcome::failure(error->text);
  co_return CommandOutcome::success(co_await lan::lan_create_room(
      std::get<std::string>(std::move(host_name)), std::get<std::string>(std::move(room_name)),
      std::get<boost::json::value>(std::move(seats)), std::get<std::optional<std::string>>(std::move(summary))));
}

// Sealing and opening answer {ok, sealed | text} or {ok: false, error}; the
// secret itself never appears in an error.
CommandOutcome seal_result(const secrets::SealResult& result, std::string_view key) {
  boost::json::object answer;
  answer["ok"] = result.ok;
  if (result.ok) answer[key] = result.text;
  else answer["error"] = result.error;
  return CommandOutcome::success(std::move(answer));
}

boost::asio::awaitable<CommandOutcome> run_lan_discover() {
  co_return CommandOutcome::success(co_await lan::lan_discover());
}

}  // namespace

std::string command_not_found(std::string_view name) { return "Command " + std::string(name) + " not found"; }

bool dispatch_command(std::string_view name, CallArguments args, ReplySlot reply) {
  if (name == "db_init") {
    queue_store_command(std::move(reply), db::db_init);
  } else if (name == "db_request") {
    const ArgumentReader reader(name, args);
    auto path = reader.required_text("path");
    if (auto* error = error_of(path)) return reply(CommandOutcome::failure(error->text)), true;
    const auto body_kind = reader.optional_value_kind("body");
    if (auto* error = error_of(body_kind)) return reply(CommandOutcome::failure(error->text)), true;
    auto body = std::make_shared<boost::json::value>(take_optional_value(args, "body"));
    queue_store_command(std::move(reply), [path = std::get<std::string>(std::move(path)), body] {
      return db::db_request(path, *body);
    });
  } else if (name == "db_export") {
    queue_store_command(std::move(reply), db::db_export);
  } else if (name == "db_import_progress") {
    reply(db::db_import_progress());
  } else if (name == "secret_seal") {
    const ArgumentReader reader(name, args);
    auto text = reader.required_text("text");
    if (auto* error = error_of(text)) return reply(CommandOutcome::failure(error->text)), true;
    reply(seal_result(secrets::process_secret_box().seal(std::get<std::string>(text)), "sealed"));
  } else if (name == "secret_open") {
    const ArgumentReader reader(name, args);
    auto sealed = reader.required_text("sealed");
    if (auto* error = error_of(sealed)) return reply(CommandOutcome::failure(error->text)), true;
    reply(seal_result(secrets::process_secret_box().open(std::get<std::string>(sealed)), "text"));
  } else if (name == "lan_status") {
    reply(CommandOutcome::success(lan::lan_status()));
  } else if (name == "lan_discover") {
    spawn_task(std::move(reply), run_lan_discover);
  } else if (name == "lan_create_room") {
    spawn_task(std::move(reply), [args = std::move(args)]() { return run_lan_create_room(args); });
  } else {
    return false;
  }
  return true;
}

}  // namespace brennix
