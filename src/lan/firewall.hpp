#pragma once
// Opening the service's two ports in the system firewall before the server
// binds. Only Windows has a step here (inbound rules for TCP 17422 and UDP
// 17421, replaced by name at every start); on Linux nothing is run, as the
// distribution's firewall is the user's to configure.
#include <string>
#include <vector>

namespace brennix::lan {

// The firewall tool's argument lists in the order they run: delete and add the
// TCP rule, delete and add the UDP rule.
std::vector<std::vector<std::string>> firewall_rule_commands();

// Runs the commands where the platform has them; their outcome is not looked
// at, since without administrator rights they fail and the start goes on.
void open_firewall_ports() noexcept;

}  // namespace brennix::lan
