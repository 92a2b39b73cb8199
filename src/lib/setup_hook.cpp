/*
 * Hands startup to the LAN service and has no failure path.
 */
#include "setup_hook.hpp"

#include "lan_service.hpp"

namespace brennix {

bool setup_hook() {
  lan::start_lan();
  return true;
}

}  // namespace brennix
