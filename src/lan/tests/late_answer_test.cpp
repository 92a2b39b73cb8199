// A host's acceptance that comes after its guest stopped waiting (the
// guest's stream ended before the answer) seats nobody: the service refuses
// it, keeps the seats as they were and admits no stream with that token.
#include "lan_test_support.hpp"

#include <boost/json/object.hpp>
#include <boost/json/value_to.hpp>
#include <gtest/gtest.h>

namespace brennix::lan::test::late_answer {
namespace {

namespace json = boost::json;

TEST(LateAnswer, AnAcceptanceAfterTheGuestStoppedWaitingSeatsNobody) {
  TestServer server;
  const json::array seats{json::object{{"id", "s0"}, {"kind", "host"}}, json::object{{"id", "s1"}, {"kind", "open"}}};
  auto room = create_test_room(server.port, json::object{{"seats", seats}});
  const std::string rooms = "/brennix-lan/rooms/" + room.code;
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_TRUE(next_event_named(host, "hello"));
  const auto token = json::value_to<std::string>(post(server.port, rooms + "/join", json::object{{"name", "Bo"}}).json().at("guestToken"));
  {
    SseClient waiting(server.port, events_path(room.code, token, ""));
    ASSERT_TRUE(next_event_named(waiting, "hello"));
  }  // the guest gives up: its stream closes unanswered
  auto gone = next_event_named(host, "guest-gone");
  ASSERT_TRUE(gone);
  EXPECT_EQ(gone->json().at("token"), token.c_str());

  const json::array taken{json::object{{"id", "s0"}, {"kind", "host"}},
                          json::object{{"id", "s1"}, {"kind", "human"}, {"name", "Bo"}}};
  auto late = post(server.port, rooms + "/join-result",
                   json::object{{"hostToken", room.host_token}, {"guestToken", token}, {"ok", true}, {"seats", taken}});
  EXPECT_EQ(late.status, 409u);
  EXPECT_EQ(late.body, R"({"error":"That guest is no longer waiting.","ok":false})");
  EXPECT_EQ(get(server.port, rooms).json().at("room").at("seats"), seats);
  EXPECT_TRUE(host.silent_for(200ms));  // no join-result went out
  EXPECT_EQ(get(server.port, events_path(room.code, token, "")).status, 403u);

  // A guest that has not opened its stream yet is still waiting: its
  // acceptance is kept for that stream.
  const auto newcomer = json::value_to<std::string>(post(server.port, rooms + "/join", json::object{{"name", "Cy"}}).json().at("guestToken"));
  EXPECT_EQ(post(server.port, rooms + "/join-result",
                 json::object{{"hostToken", room.host_token}, {"guestToken", newcomer}, {"ok", true}, {"seats", taken}})
                .status,
            200u);
  SseClient arriving(server.port, events_path(room.code, newcomer, ""));
  auto result = next_event_named(arriving, "join-result");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->json().at("ok"), true);
}

}  // namespace
}  // namespace brennix::lan::test::late_answer
