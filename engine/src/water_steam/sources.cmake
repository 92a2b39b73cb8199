# The Water & Steam rules: their sources in the engine library, and their tests
# (under tests/water_steam/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/water_steam/water_steam_rules.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  )
