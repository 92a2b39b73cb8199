# The army bot: its sources in the engine library, and its tests (under
# tests/army_bot/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/army_bot/aggression.cpp
  src/army_bot/board_view.cpp
  src/army_bot/bridge_route.cpp
  src/army_bot/distances.cpp
  src/army_bot/production_value.cpp
  src/army_bot/army_target.cpp
  src/army_bot/placement_spots.cpp
  src/army_bot/hostile_options.cpp
  src/army_bot/move_option.cpp
  src/army_bot/conquest_move.cpp
  src/army_bot/conquest_trade.cpp
  src/army_bot/place_option.cpp
  src/army_bot/plan.cpp
  src/army_bot/proposal_command.cpp
  src/army_bot/mixing.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  tests/army_bot/army_bot_test.cpp
  tests/army_bot/conquest_test.cpp
  tests/army_bot/bot_command_parity_test.cpp)
