#include "player_store.hpp"

namespace brennix::db {

namespace {
constexpr const char* kNotYet = "The player store is not available yet.";
}

CommandOutcome db_init() { return CommandOutcome::failure(kNotYet); }
CommandOutcome db_request(std::string_view, const boost::json::value&) { return CommandOutcome::failure(kNotYet); }
CommandOutcome db_export() { return CommandOutcome::failure(kNotYet); }

}  // namespace brennix::db
