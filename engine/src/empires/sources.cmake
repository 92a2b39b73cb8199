# The Empires rules: their sources in the engine library, and their tests
# (under tests/empires/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/empires/unit_places.cpp
  src/empires/forces.cpp
  src/empires/hostile_budget.cpp
  src/empires/coverage.cpp
  src/empires/bandit_flight.cpp
  src/empires/blocking.cpp
  src/empires/stacking.cpp
  src/empires/networks.cpp
  src/empires/deployment.cpp
  src/empires/movement.cpp
  src/empires/war_dice.cpp
  src/empires/assault.cpp
  src/empires/midway_attack.cpp
  src/empires/unit_fight.cpp
  src/empires/rubble.cpp
  src/empires/attack_targets.cpp
  src/empires/points_left.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  tests/empires/units_test.cpp
  tests/empires/combat_test.cpp
  tests/empires/actions_test.cpp)
