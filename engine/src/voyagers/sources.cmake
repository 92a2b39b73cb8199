# The Voyagers rules: their sources in the engine library, and their tests
# (under tests/voyagers/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/voyagers/sea_ring.cpp
  src/voyagers/sea_edges.cpp
  src/voyagers/maritime_rule.cpp
  src/voyagers/maritime_placement.cpp
  src/voyagers/gold.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  tests/voyagers/sea_test.cpp
  tests/voyagers/maritime_test.cpp
  tests/voyagers/gold_test.cpp
  tests/voyagers/voyagers_bot_test.cpp)
