#include "command_bridge.hpp"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/json/parse.hpp>
#include <boost/json/serialize.hpp>
#include <exception>
#include <optional>
#include <utility>
#include <variant>

#include "async_runtime.hpp"
#include "lan_service.hpp"
#include "player_store.hpp"
#include "saved_games.hpp"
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

// The bounds of a call's arguments. The depth leaves room for the deepest
// state the store keeps inside the deepest request that carries one (a
// legacy import's save: arguments, body, document, list, save), so a call
// refused for its depth holds a value that nests deeper than the store's
// bound, and a state within that bound always reaches the store.
constexpr std::size_t kRequestEnvelopeDepth = 5;
constexpr std::size_t kMaxArgumentDepth = db::kMaxStateDepth + kRequestEnvelopeDepth;
constexpr std::size_t kMaxArgumentBytes = std::size_t{256} << 20;

// The arguments of one call, read from their text.
struct Arguments {
  boost::json::object object;
  bool bytes_payload = false;
};

// Reads the call's text within the bounds. Each failure is the call's own
// sentence; arguments that are JSON but not an object hold no keys.
std::variant<Arguments, ArgumentError> read_arguments(std::string_view command, const CallArguments& call) {
  Arguments args;
  args.bytes_payload = call.bytes_payload;
  if (call.bytes_payload || call.json.empty()) return args;
  const std::string subject = "The arguments of command `" + std::string(command) + "`";
  if (call.json.size() > kMaxArgumentBytes) {
    return ArgumentError{subject + " are larger than " + std::to_string(kMaxArgumentBytes >> 20) + " MiB."};
  }
  boost::json::parse_options options;
  options.max_depth = kMaxArgumentDepth;
  boost::system::error_code error;
  auto parsed = boost::json::parse(call.json, error, {}, options);
  if (error == boost::json::error::too_deep) {
    return ArgumentError{subject + " nest deeper than " + std::to_string(db::kMaxStateDepth) + " levels."};
  }
  // The page writes its arguments with JSON.stringify, so text it cannot
  // write as JSON (a lone UTF-16 surrogate) is what fails here.
  if (error) return ArgumentError{subject + " are not valid text."};
  if (parsed.is_object()) args.object = std::move(parsed.as_object());
  return args;
}

// Takes the arguments of one command out of a call, in the order the command
// lists them; the first bad one is the call's rejection.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, const Arguments& args) : command_(command), args_(args) {}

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
  const Arguments& args_;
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
// the asynchronous runtime: the window never waits for the store's work, its
// lock or the reading of a request's arguments, and requests keep their order.
void queue_store_command(ReplySlot reply, std::function<CommandOutcome()> body) {
  using Strand = boost::asio::strand<boost::asio::thread_pool::executor_type>;
  // Leaked like the pool it runs on.
  static auto* queue = new Strand(boost::asio::make_strand(async_runtime()));
  boost::asio::post(*queue, [reply = std::move(reply), body = std::move(body)] { reply(body()); });
}

// An optional value moved out of the call (checked by the reader first).
boost::json::value take_optional_value(Arguments& args, std::string_view key) {
  auto* value = args.object.if_contains(key);
  return value ? std::move(*value) : boost::json::value();
}

CommandOutcome run_db_request(const CallArguments& call) {
  auto read = read_arguments("db_request", call);
  if (auto* error = error_of(read)) return CommandOutcome::failure(error->text);
  auto& args = std::get<Arguments>(read);
  const ArgumentReader reader("db_request", args);
  auto path = reader.required_text("path");
  if (auto* error = error_of(path)) return CommandOutcome::failure(error->text);
  const auto body_kind = reader.optional_value_kind("body");
  if (auto* error = error_of(body_kind)) return CommandOutcome::failure(error->text);
  const boost::json::value body = take_optional_value(args, "body");
  return db::db_request(std::get<std::string>(path), body);
}

boost::asio::awaitable<CommandOutcome> run_lan_create_room(const CallArguments& call) {
  auto read = read_arguments("lan_create_room", call);
  if (auto* error = error_of(read)) co_return CommandOutcome::failure(error->text);
  const ArgumentReader reader("lan_create_room", std::get<Arguments>(read));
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

// secret_seal and secret_open: one required text, run at once.
template <class Run>
CommandOutcome run_secret_command(std::string_view command, const CallArguments& call, std::string_view key, Run run) {
  auto read = read_arguments(command, call);
  if (auto* error = error_of(read)) return CommandOutcome::failure(error->text);
  const ArgumentReader reader(command, std::get<Arguments>(read));
  auto text = reader.required_text(key);
  if (auto* error = error_of(text)) return CommandOutcome::failure(error->text);
  return run(std::get<std::string>(text));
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
    // Shared, not copied: the text may be a whole imported file.
    auto call = std::make_shared<CallArguments>(std::move(args));
    queue_store_command(std::move(reply), [call] { return run_db_request(*call); });
  } else if (name == "db_export") {
    queue_store_command(std::move(reply), db::db_export);
  } else if (name == "db_import_progress") {
    reply(db::db_import_progress());
  } else if (name == "secret_seal") {
    reply(run_secret_command(name, args, "text", [](const std::string& text) {
      return seal_result(secrets::process_secret_box().seal(text), "sealed");
    }));
  } else if (name == "secret_open") {
    reply(run_secret_command(name, args, "sealed", [](const std::string& sealed) {
      return seal_result(secrets::process_secret_box().open(sealed), "text");
    }));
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
