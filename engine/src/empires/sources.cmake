# The Empires rules: their sources in the engine library, and their tests
# (under tests/empires/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/empires/empires_rules.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  )
