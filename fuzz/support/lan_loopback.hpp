#pragma once
// One LAN service on loopback for the LAN fuzzers, with short time-outs, and
// plain blocking sockets to talk to it. libFuzzer's timer signal interrupts
// blocking calls (EINTR); each is carried on, and a service that never
// answers is caught by libFuzzer's -timeout. Run only inside a loopback-only
// network namespace (scripts/in-netns.sh).
#include <cstdint>
#include <string>
#include <string_view>

namespace brennix::fuzz {

// The port of the process's one service, started on first use.
std::uint16_t loopback_lan_port();

// Sends the bytes, closes the sending side and returns everything the server
// answers until it closes.
std::string exchange(std::string_view bytes);

// An HTTP/1.1 request that closes its connection, with a JSON body when given.
std::string http_request(std::string_view method, std::string_view target, std::string_view body = {});

// The JSON body of an answer, or null.
std::string body_of(const std::string& answer);

// A connection that has sent the bytes and stays open; -1 when none opened.
int open_connection(std::string_view bytes);
void close_connection(int socket);

}  // namespace brennix::fuzz
