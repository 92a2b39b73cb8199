/*
 * Runs the store's commands and turns an answer or an exception alike into a CommandOutcome, so a
 * refusal that comes back as JSON still counts as a success while anything thrown becomes a
 * failure text.
 */
#include "player_store.hpp"

#include <boost/json/object.hpp>
#include <boost/json/string.hpp>

#include <exception>

#include "database_export.hpp"
#include "import_progress.hpp"
#include "request_dispatcher.hpp"
#include "store_slot.hpp"

namespace brennix::db {
namespace {

// The bridge wants a value or a text, never an exception.
template <class Work>
CommandOutcome outcome_of(Work&& work) {
  try {
    return CommandOutcome::success(work());
  } catch (const std::exception& error) {
    return CommandOutcome::failure(error.what());
  } catch (...) {
    // Something thrown that is no std::exception carries no text to pass on, so a fixed one stands
    // in.
    return CommandOutcome::failure("unexpected failure in the player store");
  }
}

}  // namespace

CommandOutcome db_init() {
  return outcome_of([]() -> boost::json::value {
    open_database();
    return with_open_store([](OpenStore& store) -> boost::json::value { return init_answer(store); });
  });
}

CommandOutcome db_request(std::string_view path, const boost::json::value& body) {
  return outcome_of([&] { return run_db_request(path, body); });
}

CommandOutcome db_import_progress() {
  // The three numbers come from one snapshot, taken without opening the store, so they belong
  // together even while an import moves on.
  const ImportProgress progress = import_progress();
  return CommandOutcome::success(boost::json::object{
      {"ok", true}, {"running", progress.running}, {"done", progress.done}, {"total", progress.total}});
}

CommandOutcome db_export() {
  return outcome_of([]() -> boost::json::value { return boost::json::string(export_database()); });
}

}  // namespace brennix::db
