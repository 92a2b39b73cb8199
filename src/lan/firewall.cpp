#include "firewall.hpp"

namespace brennix::lan {

std::vector<std::vector<std::string>> firewall_rule_commands() {
  const std::string profiles = "profile=private,domain,public";
  return {
      {"advfirewall", "firewall", "delete", "rule", "name=Brennix LAN 17422"},
      {"advfirewall", "firewall", "add", "rule", "name=Brennix LAN 17422", "dir=in", "action=allow", "protocol=TCP",
       "localport=17422", profiles},
      {"advfirewall", "firewall", "delete", "rule", "name=Brennix LAN UDP 17421"},
      {"advfirewall", "firewall", "add", "rule", "name=Brennix LAN UDP 17421", "dir=in", "action=allow",
       "protocol=UDP", "localport=17421", profiles},
  };
}

void open_firewall_ports() noexcept {
  // This build runs on Linux only: there is no firewall step and no command is
  // run. A Windows build would run "netsh" with each list above, without a
  // console window, waiting for each and ignoring its result.
}

}  // namespace brennix::lan
