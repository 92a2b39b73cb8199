# The Lakes & Markets rules: their sources in the engine library, and their tests
# (under tests/lakes_markets/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/lakes_markets/lakes_rules.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  )
