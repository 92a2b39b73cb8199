# The Water & Steam rules: their sources in the engine library, and their tests
# (under tests/water_steam/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/water_steam/overlays.cpp
  src/water_steam/players.cpp
  src/water_steam/fog_options.cpp
  src/water_steam/sight.cpp
  src/water_steam/balloons.cpp
  src/water_steam/railroad.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  tests/water_steam/players_test.cpp
  tests/water_steam/sight_test.cpp
  tests/water_steam/balloons_test.cpp
  tests/water_steam/railroad_test.cpp)
