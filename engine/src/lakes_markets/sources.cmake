# The Lakes & Markets rules: their sources in the engine library, and their tests
# (under tests/lakes_markets/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/lakes_markets/lakes.cpp
  src/lakes_markets/fish_spending.cpp
  src/lakes_markets/fish_trade.cpp
  src/lakes_markets/fish_bot_step.cpp
  src/lakes_markets/points_left.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  tests/lakes_markets/fish_test.cpp
  tests/lakes_markets/lakes_markets_rules_test.cpp)
