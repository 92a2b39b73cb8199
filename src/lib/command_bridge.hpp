#pragma once
// The command bridge: the page's named native commands (the store's, the LAN
// service's and the login secret's), their argument extraction and where
// each one runs.
#include <functional>
#include <string>
#include <string_view>

#include "command_outcome.hpp"

namespace brennix {

// The named arguments of one call, as the JSON text of an object. The text is
// read where the command runs, off the window's thread for the store's and
// the LAN's long commands; a call whose arguments came as raw bytes has none
// to extract.
struct CallArguments {
  std::string json;  // empty: no arguments
  bool bytes_payload = false;
};

// Receives exactly one outcome per call. The store's commands and the LAN's
// long ones answer from a worker thread of the asynchronous runtime; the
// caller marshals as needed.
using ReplySlot = std::function<void(CommandOutcome)>;

// Runs or starts the named command. Returns false, without replying, when no
// command has that name. The arguments are taken, not copied: a store
// request may carry a whole imported file.
bool dispatch_command(std::string_view name, CallArguments args, ReplySlot reply);

// The rejection text for a call that names no command.
std::string command_not_found(std::string_view name);

}  // namespace brennix
