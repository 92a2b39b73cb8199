/*
 * Runs one LAN service inside the fuzzing process and talks to it over blocking loopback sockets.
 * Opening a connection asks for the service's port, and the first such call starts the service. An
 * exchange is a connection whose sending side is then closed and whose answer is read to the end.
 * A connection that fails comes back as -1 or as empty text, while a service that does not start
 * ends the run.
 */
#include "lan_loopback.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "async_runtime.hpp"
#include "fuzz_input.hpp"
#include "lan_host.hpp"

namespace brennix::fuzz {
namespace {

using namespace std::chrono_literals;

sockaddr_in loopback(std::uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// Binding to port 0 lets the system choose a free port, which getsockname then reads back. The
// socket is closed again so that the service can bind the number itself.
std::uint16_t free_port(int type) {
  const int s = socket(AF_INET, type, 0);
  sockaddr_in address = loopback(0);
  socklen_t length = sizeof address;
  if (s < 0 || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0)
    fail("no free loopback port (run inside scripts/in-netns.sh)");
  close(s);
  return ntohs(address.sin_port);
}

lan::LanConfig loopback_config() {
  lan::LanConfig config;
  config.bind_address = "127.0.0.1";
  config.http_port = free_port(SOCK_STREAM);
  config.discovery_port = free_port(SOCK_DGRAM);
  config.beacon_targets = {};
  config.join_discovery_group = false;
  config.addresses = [] { return std::vector<std::string>{}; };
  config.read_timeout = 500ms;
  config.write_timeout = 500ms;
  config.keepalive = 200ms;
  config.host_left_grace = 100ms;
  return config;
}

// The process's one service, started on first use.
lan::LanHost& loopback_host() {
  static lan::LanHost host(loopback_config(), async_runtime().get_executor());
  static const bool started = [] {
    host.start();
    if (!host.service()) fail("the LAN service did not start", host.last_error().value_or(""));
    return true;
  }();
  (void)started;
  return host;
}

}  // namespace

std::uint16_t loopback_lan_port() { return loopback_host().config().http_port; }

int open_connection(std::string_view bytes) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in address = loopback(loopback_lan_port());
  if (s < 0) return -1;
  // An interrupted connect goes on in the background; it is done once the
  // socket is writable, and SO_ERROR tells how it ended.
  if (connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    int error = errno;
    if (error == EINTR) {
      pollfd writable{s, POLLOUT, 0};
      while (poll(&writable, 1, -1) < 0 && errno == EINTR) {
      }
      // A connect that succeeded after the interruption writes 0 here, so the check below lets it
      // through.
      socklen_t length = sizeof error;
      if (getsockopt(s, SOL_SOCKET, SO_ERROR, &error, &length) != 0) error = errno;
    }
    if (error != 0) {
      close(s);
      return -1;
    }
  }
  for (std::size_t sent = 0; sent < bytes.size();) {
    // A send may take part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
    // turns a peer that has closed into an error instead of a SIGPIPE that would end the process.
    // After an error the socket is still returned, as an answer may already be waiting.
    const ssize_t n = send(s, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  return s;
}

void close_connection(int socket) {
  if (socket >= 0) close(socket);
}

std::string exchange(std::string_view bytes) {
  const int s = open_connection(bytes);
  if (s < 0) return {};
  // Closing the sending half tells the service that the request is over, while the answer can
  // still be read.
  shutdown(s, SHUT_WR);
  std::string answer;
  char chunk[4096];
  for (;;) {
    const ssize_t n = recv(s, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    // Zero means that the service closed; an error ends the read too and keeps what has arrived.
    if (n <= 0) break;
    answer.append(chunk, static_cast<std::size_t>(n));
  }
  close(s);
  return answer;
}

std::string http_request(std::string_view method, std::string_view target, std::string_view body) {
  std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
  if (!body.empty())
    text += "Content-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
  return text + "\r\n" + std::string(body);
}

std::string body_of(const std::string& answer) {
  const auto end = answer.find("\r\n\r\n");
  // The text "null" is valid JSON, so callers can parse the result even when there was no answer.
  return end == std::string::npos ? "null" : answer.substr(end + 4);
}

}  // namespace brennix::fuzz
