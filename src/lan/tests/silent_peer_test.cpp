// A guest whose network goes away without a word (its link taken down: no
// close, no reset) counts as gone within the silent-peer bound, between two
// network namespaces joined by a veth pair: the service in one with the
// host's stream on its loopback, the guest's stream from the other.
#include "lan_test_support.hpp"
#include "namespace_pair.hpp"

#include "async_runtime.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value_to.hpp>
#include <gtest/gtest.h>

namespace brennix::lan::test::silent_peer {
namespace {

namespace json = boost::json;
using netns::NamespacePair;

constexpr const char* HOST_ADDRESS = "10.231.8.1";
constexpr const char* GUEST_ADDRESS = "10.231.8.2";
// Any free ports would do: nothing else runs in these namespaces.
constexpr std::uint16_t TEST_HTTP_PORT = 27432;
constexpr std::uint16_t TEST_DISCOVERY_PORT = 27431;
constexpr auto SILENT_PEER_TIMEOUT = 1s;

struct SilentDrop {
  const char* what;
  bool state_after_drop;  // the host sends to the guest once its link is down
};

class SilentPeer : public ::testing::TestWithParam<SilentDrop> {
 protected:
  void SetUp() override {
    if (pair_.unavailable()) BRENNIX_NAMESPACES_UNAVAILABLE(*pair_.unavailable());
    ASSERT_FALSE(pair_.broken()) << *pair_.broken();
    LanConfig config;
    config.http_port = TEST_HTTP_PORT;
    config.discovery_port = TEST_DISCOVERY_PORT;
    config.beacon_targets = {};
    config.join_discovery_group = false;
    config.silent_peer_timeout = SILENT_PEER_TIMEOUT;
    config.addresses = [] { return std::vector<std::string>{HOST_ADDRESS}; };
    host_ = std::make_unique<LanHost>(config, brennix::async_runtime().get_executor());
    pair_.a().run([&] { host_->start(); });  // the listener opens in the host's namespace
    ASSERT_TRUE(host_->service()) << host_->last_error().value_or("");
  }

  // On the host's own loopback.
  Reply host_post(const std::string& path, const json::value& body) {
    return pair_.a().run([&] { return post(TEST_HTTP_PORT, path, body); });
  }

  NamespacePair pair_{HOST_ADDRESS, GUEST_ADDRESS};
  std::unique_ptr<LanHost> host_;
};

TEST_P(SilentPeer, AGuestWhoseLinkWentDownIsGoneWithinTheBound) {
  const auto room = pair_.a().run([] { return create_test_room(TEST_HTTP_PORT); });
  auto host = pair_.a().run([&] {
    return std::make_unique<SseClient>(TEST_HTTP_PORT, events_path(room.code, room.host_token, "host"));
  });
  ASSERT_TRUE(next_event_named(*host, "hello", 3s));
  const std::string rooms = "/brennix-lan/rooms/" + room.code;
  const auto token = json::value_to<std::string>(host_post(rooms + "/join", json::object{{"name", "Bo"}}).json().at("guestToken"));
  auto guest = pair_.b().run([&] {
    return std::make_unique<SseClient>(TEST_HTTP_PORT, events_path(room.code, token, ""), GUEST_ADDRESS, HOST_ADDRESS);
  });
  ASSERT_TRUE(next_event_named(*guest, "hello", 3s));
  ASSERT_EQ(host_post(rooms + "/join-result", json::object{{"hostToken", room.host_token}, {"guestToken", token}, {"ok", true}}).status,
            200u);
  ASSERT_TRUE(next_event_named(*guest, "join-result", 3s));

  // A quiet stream whose guest is still there outlives the bound: its
  // kernel answers the probes.
  EXPECT_FALSE(next_event_named(*host, "guest-gone", 3 * SILENT_PEER_TIMEOUT));

  auto down = pair_.ip(pair_.b(), {"link", "set", "bxb", "down"});
  ASSERT_TRUE(down.ok) << down.output;
  if (GetParam().state_after_drop)
    ASSERT_EQ(host_post(rooms + "/state", json::object{{"hostToken", room.host_token}, {"state", 1}}).status, 200u);
  // Unacknowledged for the bound, then at most a probe's second and the
  // time-out once more when a write came just before the end; well within this.
  auto gone = next_event_named(*host, "guest-gone", 4 * SILENT_PEER_TIMEOUT + 2s);
  ASSERT_TRUE(gone) << "no guest-gone after the guest's link went down";
  EXPECT_EQ(gone->json().at("token"), token.c_str());
}

INSTANTIATE_TEST_SUITE_P(Drops, SilentPeer,
                         ::testing::Values(SilentDrop{"quiet", false}, SilentDrop{"sentTo", true}),
                         [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace brennix::lan::test::silent_peer
