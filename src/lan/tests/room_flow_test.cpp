// Joining, relaying and closing rooms, and the event streams that carry it,
// over real loopback connections.
#include "lan_test_support.hpp"

#include <boost/json/parse.hpp>
#include <boost/json/value_to.hpp>
#include <gtest/gtest.h>


namespace brennix::lan::test {
namespace {

namespace json = boost::json;

// The route is given without a leading slash, as the slash is added here: "join" for a room with
// code X gives "/brennix-lan/rooms/X/join". Event streams take their path from events_path
// instead, because they also carry a token and a role in the query.
std::string room_path(const TestRoom& room, std::string_view route) {
  return "/brennix-lan/rooms/" + room.code + "/" + std::string(route);
}

// Reads events until one named `name` arrives, skipping the others.
std::optional<SseEvent> next_named(SseClient& client, std::string_view name, std::chrono::milliseconds timeout = 3s) {
  // The deadline is fixed once, so skipped events use up the same time: with 3 s, an unrelated
  // event arriving after 1 s leaves 2 s for the next read. Restarting the wait at each event would
  // let a chatty stream hold the test for much longer.
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    auto event = client.next(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()));
    if (!event) return std::nullopt;
    // Events passed over on the way here are consumed and cannot be asked for again. Callers
    // therefore name events in the order they expect them, and use next() directly where an
    // unexpected event in between has to fail the test.
    if (event->name == name) return event;
  }
  return std::nullopt;
}

// Both values come from the reply to a join. The token is what later requests and the guest's
// event stream present; the id is the "pending-" one, which differs from the id the guest's stream
// is given when it opens.
struct Joined {
  std::string token;
  std::string client_id;
};

Joined join(std::uint16_t port, const TestRoom& room, std::string_view name) {
  auto reply = post(port, room_path(room, "join"), json::object{{"name", name}, {"password", "pw"}});
  // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile in a
  // function that returns one. After a refused join the code goes on, and at() throws if the reply
  // lacks the members, which fails the test as well.
  EXPECT_EQ(reply.status, 200u) << reply.body;
  auto value = reply.json();
  return {json::value_to<std::string>(value.at("guestToken")), json::value_to<std::string>(value.at("clientId"))};
}

TEST(RoomFlow, JoinLobbyStateActionAndClose) {
  TestServer server;
  auto room = create_test_room(server.port);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_EQ(host.status(), 200u);
  EXPECT_NE(host.head().find("Content-Type: text/event-stream\r\n"), std::string::npos);
  EXPECT_NE(host.head().find("Cache-Control: no-cache\r\n"), std::string::npos);
  EXPECT_NE(host.head().find("Access-Control-Allow-Origin: *\r\n"), std::string::npos);
  // An event stream has no length known in advance, so its head must not announce one.
  EXPECT_EQ(host.head().find("Content-Length"), std::string::npos);
  auto hello = host.next();
  ASSERT_TRUE(hello);
  EXPECT_EQ(hello->name, "hello");
  EXPECT_EQ(hello->json().at("clientId"), "c1");
  // Wire form: three lines per event, no id, compact JSON with sorted keys.
  EXPECT_TRUE(host.raw().starts_with("event: hello\ndata: {\"clientId\":\"c1\",\"room\":{\"code\":\""));

  auto anna = join(server.port, room, "Anna");
  auto bo = join(server.port, room, "Bo");
  EXPECT_EQ(anna.client_id, "pending-2");  // the stream took 1
  EXPECT_EQ(bo.client_id, "pending-3");
  auto request = next_named(host, "join-request");
  ASSERT_TRUE(request);
  // The whole text is compared, which pins the sorted key order and the defaults: join() sends no
  // first or last name, and both still reach the host as empty strings.
  EXPECT_EQ(request->data, R"({"clientId":"pending-2","firstName":"","guestToken":")" + anna.token +
                               R"(","lastName":"","name":"Anna","password":"pw"})");
  // This takes Bo's request off the stream, so both joins are known to have reached the host
  // before the guests open their streams.
  ASSERT_TRUE(next_named(host, "join-request"));

  // Anna's stream names an empty role and Bo's names "guest"; both are served as guest streams.
  SseClient anna_stream(server.port, events_path(room.code, anna.token, ""));
  SseClient bo_stream(server.port, events_path(room.code, bo.token, "guest"));
  // Streams and joins draw from one counter: the host's stream took 1, the joins took 2 and 3, so
  // this stream is c4. An extra join or stream placed earlier in the test would shift the number.
  EXPECT_EQ(anna_stream.next()->json().at("clientId"), "c4");
  ASSERT_TRUE(next_named(bo_stream, "hello"));

  // Not accepted yet: no lobby for the guests, and no actions.
  ASSERT_EQ(post(server.port, room_path(room, "lobby"), json::object{{"hostToken", room.host_token}}).status, 200u);
  // Once the host has the lobby event, it has been sent while neither guest was accepted. The
  // check at the end that Bo's stream holds no lobby relies on such an event having existed.
  ASSERT_TRUE(next_named(host, "lobby"));
  EXPECT_EQ(post(server.port, room_path(room, "action"), json::object{{"token", anna.token}}).body,
            R"({"error":"Not a joined player.","ok":false})");

  auto seats = json::parse(R"([{"kind":"host"},{"kind":"human"},{"kind":"open"}])");
  // This answer is what turns Anna from pending into a joined player: the same action request that
  // was refused just above succeeds after it.
  ASSERT_EQ(post(server.port, room_path(room, "join-result"),
                 json::object{{"hostToken", room.host_token}, {"guestToken", anna.token}, {"clientId", anna.client_id},
                              {"ok", true}, {"seatId", 1}, {"seats", seats}})
                .status,
            200u);
  auto result = next_named(anna_stream, "join-result");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->json().at("ok"), true);
  // The count follows the seats sent with the answer: of host, human and open, the first two count
  // and the open one does not, which gives 2.
  EXPECT_EQ(result->json().at("room").at("playerCount"), 2);
  // The answer carried no "user" member, and the guest sees that as an explicit null.
  EXPECT_EQ(result->json().at("user"), nullptr);
  ASSERT_TRUE(next_named(host, "join-result"));

  ASSERT_EQ(post(server.port, room_path(room, "state"), json::object{{"hostToken", room.host_token}, {"state", {{"turn", 3}}}}).status, 200u);
  auto state = next_named(anna_stream, "state");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->data, R"({"state":{"turn":3}})");
  // The posted state named no phase, yet the room is now in "play": posting a state is enough to
  // move it there.
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).json().at("room").at("phase"), "play");

  EXPECT_EQ(post(server.port, room_path(room, "action"), json::object{{"token", anna.token}, {"name", "endTurn"}}).status, 200u);
  ASSERT_TRUE(next_named(host, "state"));  // the host hears its own states too
  auto action = next_named(host, "action");
  ASSERT_TRUE(action);
  // The action was posted without "args", and the host receives an empty object in its place. The
  // token tells the host which guest acted.
  EXPECT_EQ(action->data, R"({"args":{},"name":"endTurn","token":")" + anna.token + "\"}");

  ASSERT_EQ(post(server.port, room_path(room, "close"), json::object{{"hostToken", room.host_token}}).status, 200u);
  // Bo is in this list although he was never accepted: closing ends pending guests' streams as
  // well. The close request gave no reason, so the default text is expected on each of the three.
  for (SseClient* stream : {&host, &anna_stream, &bo_stream}) {
    auto closed = next_named(*stream, "closed");
    ASSERT_TRUE(closed);
    EXPECT_EQ(closed->data, R"({"reason":"Room closed."})");
    EXPECT_TRUE(stream->ended());
  }
  // Bo, never accepted, heard neither the join result, the lobby nor the state.
  EXPECT_EQ(bo_stream.raw().find("event: state"), std::string::npos);
  // The raw text is searched only after the stream has ended, so no later event could still arrive
  // and make these checks pass too early.
  EXPECT_EQ(bo_stream.raw().find("event: lobby"), std::string::npos);
  EXPECT_EQ(bo_stream.raw().find("event: join-result"), std::string::npos);
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 404u);
  EXPECT_EQ(post(server.port, room_path(room, "join"), json::object{}).status, 404u);
}

TEST(RoomFlow, EveryRefusal) {
  TestServer server;
  auto room = create_test_room(server.port);
  auto guest = join(server.port, room, "Anna");
  const json::object wrong{{"hostToken", "not-it"}};
  const std::string not_host = R"({"error":"Not the host.","ok":false})";
  // Each route is tried twice with the same wrong token. An existing room answers 403 and an
  // unknown code 404, so a missing room is reported ahead of a bad token.
  for (const char* route : {"join-result", "lobby", "state", "close"}) {
    auto reply = post(server.port, room_path(room, route), wrong);
    EXPECT_EQ(reply.status, 403u) << route;
    EXPECT_EQ(reply.body, not_host) << route;
    EXPECT_EQ(post(server.port, "/brennix-lan/rooms/NONE/" + std::string(route), wrong).status, 404u) << route;
  }
  // The host's token is never a guest: not for actions, not for a guest stream.
  EXPECT_EQ(post(server.port, room_path(room, "action"), json::object{{"token", room.host_token}}).status, 403u);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_TRUE(next_named(host, "hello"));
  // The role is compared exactly: "Host" and an empty role are both handled as a guest's, so even
  // the host's own token gets "Join first." there. Only "host" leads to the host check and its
  // "Host token mismatch.". The two malformed queries are answered in plain text, not in the JSON
  // form of the other refusals.
  const struct {
    std::string path;
    unsigned status;
    const char* body;
  } streams[] = {
      {events_path(room.code, room.host_token, "Host"), 403, R"({"error":"Join first.","ok":false})"},
      {events_path(room.code, room.host_token, ""), 403, R"({"error":"Join first.","ok":false})"},
      {events_path(room.code, "never-joined", "guest"), 403, R"({"error":"Join first.","ok":false})"},
      {events_path(room.code, guest.token, "host"), 403, R"({"error":"Host token mismatch.","ok":false})"},
      {events_path("NONE", guest.token, ""), 404, R"({"error":"No room with that code.","ok":false})"},
      {"/brennix-lan/rooms/" + room.code + "/events?role=host", 400, "Invalid query string: missing field `token`"},
      {events_path(room.code, guest.token, "") + "&token=x", 400, "Invalid query string: duplicate field `token`"},
  };
  // A plain get suffices, since a refused stream is an ordinary reply with a status and a body.
  for (const auto& s : streams) {
    auto reply = get(server.port, s.path);
    EXPECT_EQ(reply.status, s.status) << s.path;
    EXPECT_EQ(reply.body, s.body) << s.path;
  }
  // The refused guest-role attempt with the host token left the host stream open.
  ASSERT_EQ(post(server.port, room_path(room, "lobby"), json::object{{"hostToken", room.host_token}}).status, 200u);
  EXPECT_TRUE(next_named(host, "lobby"));
}

TEST(RoomFlow, JoinResultsReachOnlyTheirGuestAndAreStoredForALateStream) {
  TestServer server;
  auto room = create_test_room(server.port);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  auto anna = join(server.port, room, "Anna");
  auto bo = join(server.port, room, "Bo");
  SseClient bo_stream(server.port, events_path(room.code, bo.token, ""));
  ASSERT_TRUE(next_named(bo_stream, "hello"));

  // `ok` is any JSON value, so a caller can choose its type. The request carries neither clientId
  // nor seats: the guest token alone decides who receives the answer.
  auto answer = [&](const Joined& who, json::value ok, const char* error) {
    return post(server.port, room_path(room, "join-result"),
                json::object{{"hostToken", room.host_token}, {"guestToken", who.token}, {"ok", ok}, {"error", error}});
  };
  // Anna has no stream yet: her result waits; a second one replaces the first.
  ASSERT_EQ(answer(anna, false, "first").status, 200u);  // refused ...
  // The reply replaces the earlier token, so everything below, the late stream included, speaks
  // for this second join and not for the refused one.
  anna = join(server.port, room, "Anna");                 // ... joins again
  ASSERT_EQ(answer(anna, true, "one").status, 200u);
  ASSERT_EQ(answer(anna, true, "two").status, 200u);
  // Never another guest's result: Bo's own, sent after Anna's, comes first.
  ASSERT_EQ(answer(bo, true, "Bo's").status, 200u);
  // next() and not next_named(): Bo's hello has been read already, so a result of Anna's that
  // leaked to him would turn up here and fail the name check instead of being skipped.
  auto own = bo_stream.next();
  ASSERT_TRUE(own);
  EXPECT_EQ(own->name, "join-result");
  EXPECT_EQ(own->json().at("error"), "Bo's");

  SseClient anna_stream(server.port, events_path(room.code, anna.token, ""));
  ASSERT_EQ(anna_stream.next()->name, "hello");
  auto stored = anna_stream.next();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->name, "join-result");
  // Of the two answers given while no stream was open, only "two" is delivered; "one" was
  // overwritten and not queued ahead of it.
  EXPECT_EQ(stored->json().at("error"), "two");
  // A later stream of the same token gets no replay; the first one ends
  // without the host hearing "guest-gone".
  SseClient again(server.port, events_path(room.code, anna.token, ""));
  ASSERT_TRUE(next_named(again, "hello"));
  EXPECT_TRUE(anna_stream.ended());
  // A lobby sent after both comes next, on the new stream and the host's.
  ASSERT_EQ(post(server.port, room_path(room, "lobby"), json::object{{"hostToken", room.host_token}}).status, 200u);
  // Read with next(), so a replayed join result, which would arrive before the lobby, is caught.
  auto next = again.next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->name, "lobby");
  // The host's stream has not been read until now, so the loop walks its whole backlog up to the
  // lobby. It also stops when no event comes, which leaves `event` empty and fails the check after
  // it.
  std::optional<SseEvent> event;
  while ((event = host.next()) && event->name != "lobby") EXPECT_NE(event->name, "guest-gone") << event->data;
  EXPECT_TRUE(event) << "the host heard the lobby";
}

TEST(RoomFlow, ARefusedGuestHearsTheAnswerAndItsStreamEnds) {
  TestServer server;
  auto room = create_test_room(server.port);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_TRUE(next_named(host, "hello"));
  auto guest = join(server.port, room, "Anna");
  ASSERT_TRUE(next_named(host, "join-request"));
  SseClient stream(server.port, events_path(room.code, guest.token, ""));
  ASSERT_TRUE(next_named(stream, "hello"));
  // Only the JSON true accepts; the text "true" refuses.
  ASSERT_EQ(post(server.port, room_path(room, "join-result"),
                 json::object{{"hostToken", room.host_token}, {"guestToken", guest.token}, {"ok", "true"},
                              {"error", "Room is full."}})
                .status,
            200u);
  auto result = next_named(stream, "join-result");
  ASSERT_TRUE(result);
  // The text "true" is not passed on as it came; the guest receives a real JSON false.
  EXPECT_EQ(result->json().at("ok"), false);
  EXPECT_TRUE(stream.ended());
  // With the refusal delivered, the token is spent and opens no further stream. Compare the guest
  // below, whose refusal is still undelivered and whose token therefore still opens one.
  EXPECT_EQ(get(server.port, events_path(room.code, guest.token, "")).status, 403u);
  // Removing this event leaves the host's stream empty, which the strict next() below depends on.
  ASSERT_TRUE(next_named(host, "join-result"));
  // No "guest-gone" for a guest the host refused: a lobby sent after the
  // stream ended is the host's next event.
  ASSERT_EQ(post(server.port, room_path(room, "lobby"), json::object{{"hostToken", room.host_token}}).status, 200u);
  auto next = host.next();
  ASSERT_TRUE(next);
  EXPECT_EQ(next->name, "lobby");

  // A guest refused before its first stream still learns why, then the stream ends.
  auto late = join(server.port, room, "Bo");
  // No "ok" member at all: a missing value refuses just as the text "true" did.
  ASSERT_EQ(post(server.port, room_path(room, "join-result"),
                 json::object{{"hostToken", room.host_token}, {"guestToken", late.token}, {"error", "No."}})
                .status,
            200u);
  SseClient late_stream(server.port, events_path(room.code, late.token, ""));
  ASSERT_TRUE(next_named(late_stream, "hello"));
  auto refusal = next_named(late_stream, "join-result");
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->json().at("error"), "No.");
  EXPECT_TRUE(late_stream.ended());
}

TEST(RoomFlow, LobbyAndStateMemberRules) {
  TestServer server;
  auto room = create_test_room(server.port, json::parse(R"({"hostName":"Anna","roomName":"Fun","optionsSummary":"s"})"));
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  // The body is taken by value so the host token can be added to the caller's literal. If no event
  // arrives a null value is returned, on which the callers' at() throws and fails the test.
  auto lobby = [&](json::object body) {
    body["hostToken"] = room.host_token;
    EXPECT_EQ(post(server.port, room_path(room, "lobby"), body).status, 200u);
    auto event = next_named(host, "lobby");
    return event ? event->json() : json::value();
  };
  // Members left out of a lobby request keep the room's present values.
  auto unchanged = lobby({});
  EXPECT_EQ(unchanged.at("hostName"), "Anna");
  EXPECT_EQ(unchanged.at("roomName"), "Fun");
  // A roomName of the wrong type becomes empty instead of keeping "Fun". The two names also differ
  // in trimming: a hostName of two spaces stays as it is, while a roomName loses its outer spaces,
  // as the next call shows.
  auto changed = lobby({{"roomName", 5}, {"hostName", "  "}, {"phase", "lobby2"}, {"options", nullptr}});
  EXPECT_EQ(changed.at("roomName"), "");
  EXPECT_EQ(changed.at("hostName"), "  ");
  EXPECT_EQ(changed.at("phase"), "lobby2");
  EXPECT_EQ(lobby({{"roomName", "  Trimmed "}}).at("roomName"), "Trimmed");

  // Returns the event's text together with the phase read back from the room, so one comparison
  // covers both what the streams hear and what the room remembers.
  auto state = [&](json::object body) {
    body["hostToken"] = room.host_token;
    EXPECT_EQ(post(server.port, room_path(room, "state"), body).status, 200u);
    auto event = next_named(host, "state");
    return std::pair{event ? event->data : std::string(),
                     get(server.port, "/brennix-lan/rooms/" + room.code).json().at("room").at("phase")};
  };
  // A missing state is relayed as null, and a missing phase means "play". It does not keep the
  // former phase, which the lobby calls above had set to "lobby2".
  EXPECT_EQ(state({}), (std::pair<std::string, json::value>{R"({"state":null})", "play"}));
  EXPECT_EQ(state({{"phase", "over"}, {"state", 1}}), (std::pair<std::string, json::value>{R"({"state":1})", "over"}));

  // An empty reason is passed on as given; the default "Room closed." stands in only when the
  // member is absent, as in the first test.
  ASSERT_EQ(post(server.port, room_path(room, "close"), json::object{{"hostToken", room.host_token}, {"reason", ""}}).status, 200u);
  EXPECT_EQ(next_named(host, "closed")->data, R"({"reason":""})");
}

TEST(EventStreams, KeepAliveCommentWhenNothingHappens) {
  TestServer server([](LanConfig& c) { c.keepalive = 150ms; });
  auto room = create_test_room(server.port);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_TRUE(next_named(host, "hello"));
  // Waiting 2 s for a 150 ms interval leaves room for more than ten pings, so a slow machine does
  // not fail the test.
  auto ping = host.next(2s);
  ASSERT_TRUE(ping);
  // A line starting with a colon is a comment in the event stream format and has no event name.
  // The client reports it with an empty name, so next_named() skips pings when it looks for a real
  // event.
  EXPECT_EQ(ping->name, "");
  EXPECT_EQ(ping->data, "ping");
  EXPECT_NE(host.raw().find("\n: ping\n\n"), std::string::npos);
}

TEST(EventStreams, AGuestThatHangsUpIsReportedGone) {
  TestServer server;
  auto room = create_test_room(server.port);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  auto guest = join(server.port, room, "Anna");
  auto stream = std::make_unique<SseClient>(server.port, events_path(room.code, guest.token, ""));
  // Having the hello proves that the server has set up the stream, so the close below is a
  // departure and not a connection that never got going.
  ASSERT_TRUE(next_named(*stream, "hello"));
  ASSERT_TRUE(next_named(host, "join-request"));
  stream->close();  // noticed by the server's read, not by a later write
  auto gone = next_named(host, "guest-gone", 2s);
  ASSERT_TRUE(gone);
  // The id is that of the stream, not the "pending-2" of the join: the host's stream took 1, the
  // join 2 and the guest's stream 3.
  EXPECT_EQ(gone->data, R"({"clientId":"c3","token":")" + guest.token + "\"}");
}

TEST(EventStreams, HostGoneForTheGracePeriodClosesTheRoom) {
  // Graces are numbered from 0 in the order they start, and each ends when the test says so, which
  // keeps the test free of real waiting. The object is declared before the server so that it is
  // destroyed after it, because the server's configuration uses it.
  HeldGraces graces;
  TestServer server([&](LanConfig& c) { c.host_left_wait = graces.wait(); });
  auto room = create_test_room(server.port);  // grace 0: no host stream yet
  auto host = std::make_unique<SseClient>(server.port, events_path(room.code, room.host_token, "host"));
  auto guest = join(server.port, room, "Anna");
  post(server.port, room_path(room, "join-result"),
       json::object{{"hostToken", room.host_token}, {"guestToken", guest.token}, {"ok", true}});
  SseClient stream(server.port, events_path(room.code, guest.token, ""));
  ASSERT_TRUE(next_named(stream, "hello"));
  ASSERT_TRUE(next_named(stream, "join-result"));
  // The grace of the room's creation ends after its host came: nothing happens.
  ASSERT_TRUE(graces.end(0, server));
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 200u);

  host->close();
  // Two graces have started once the server has noticed the departure: one at the room's creation
  // and one now. Without this wait, ending number 1 could come before it exists.
  ASSERT_TRUE(graces.started(2));
  // However long the host is away, the room stays until its grace ends.
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 200u);
  ASSERT_TRUE(graces.end(1, server));
  auto closed = next_named(stream, "closed");
  ASSERT_TRUE(closed);
  EXPECT_EQ(closed->data, R"({"reason":"Host left."})");
  EXPECT_TRUE(stream.ended());
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 404u);
}

TEST(EventStreams, AHostThatComesBackKeepsTheRoom) {
  HeldGraces graces;
  TestServer server([&](LanConfig& c) { c.host_left_wait = graces.wait(); });
  auto room = create_test_room(server.port);
  auto host = std::make_unique<SseClient>(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_TRUE(next_named(*host, "hello"));
  host->close();
  // The departure has to be noticed before the host returns; otherwise the new stream could open
  // first and the case of a running grace would not be tested.
  ASSERT_TRUE(graces.started(2));
  host = std::make_unique<SseClient>(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_TRUE(next_named(*host, "hello"));
  // The first departure's grace ends after the host came back: the room stays.
  ASSERT_TRUE(graces.end(1, server));
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 200u);
  // Leaving again starts a grace of its own; only its end closes the room.
  host->close();
  ASSERT_TRUE(graces.started(3));
  // Number 1 belongs to the first departure. Ending it once more while the host is away must not
  // count for the second departure, whose grace is number 2.
  ASSERT_TRUE(graces.end(1, server));
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 200u);
  ASSERT_TRUE(graces.end(2, server));
  EXPECT_EQ(get(server.port, "/brennix-lan/rooms/" + room.code).status, 404u);
}

// The product waits out the grace on a timer; a load on the machine only
// makes the wait longer.
TEST(EventStreams, WithNothingHeldATimerEndsTheGrace) {
  TestServer server([](LanConfig& c) { c.host_left_grace = 1ms; });
  auto room = create_test_room(server.port);  // its host never comes
  bool gone = false;
  // Asks again without pausing and stops at the first 404. The 10 s limit only bounds a failing
  // run; a room already gone at the first request is fine too.
  for (auto deadline = std::chrono::steady_clock::now() + 10s; !gone && std::chrono::steady_clock::now() < deadline;)
    gone = get(server.port, "/brennix-lan/rooms/" + room.code).status == 404u;
  EXPECT_TRUE(gone);
}

TEST(EventStreams, AReaderThatStopsReadingIsDroppedAndNobodyWaits) {
  // A queue of two events fills after very few posts once the socket buffers are full.
  TestServer server([](LanConfig& c) { c.event_capacity = 2; });
  auto room = create_test_room(server.port);
  SseClient host(server.port, events_path(room.code, room.host_token, "host"));
  ASSERT_TRUE(next_named(host, "hello"));  // the host is listening before anyone joins
  auto guest = join(server.port, room, "Anna");
  // The guest must be accepted, since a pending one is sent no states and its queue would not
  // fill.
  post(server.port, room_path(room, "join-result"),
       json::object{{"hostToken", room.host_token}, {"guestToken", guest.token}, {"ok", true}});
  SseClient stuck(server.port, events_path(room.code, guest.token, ""));  // never read again
  // The host's own events are read off before the flood, because the small capacity is set for the
  // whole server and not for the guest alone.
  ASSERT_TRUE(next_named(host, "join-request"));
  ASSERT_TRUE(next_named(host, "join-result"));
  // Large states fill the socket buffers; then the guest's queue fills and it
  // is dropped, while every post is still answered at once.
  json::object body{{"hostToken", room.host_token}, {"state", std::string(512 * 1024, 's')}};
  bool dropped = false;
  // At most 200 states of 512 KiB each, about 100 MiB in all, which bounds the test if the guest
  // is not dropped. Each round reads the host's stream until it is quiet for 100 ms and looks for
  // "guest-gone" among its events.
  for (int i = 0; i < 200 && !dropped; ++i) {
    ASSERT_EQ(post(server.port, room_path(room, "state"), body).status, 200u);
    // The host keeps reading, so only the guest falls behind.
    while (auto event = host.next(100ms)) dropped = dropped || event->name == "guest-gone";
  }
  // The notice may come after the last round's quiet spell, so one longer wait decides.
  if (!dropped) dropped = next_named(host, "guest-gone", 3s).has_value();
  EXPECT_TRUE(dropped);
}

}  // namespace
}  // namespace brennix::lan::test
