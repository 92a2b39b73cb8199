# The Voyagers rules: their sources in the engine library, and their tests
# (under tests/voyagers/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/voyagers/voyagers_rules.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  )
