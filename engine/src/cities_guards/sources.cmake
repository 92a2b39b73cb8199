# The Cities & Guards rules: their sources in the engine library, and their tests
# (under tests/cities_guards/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/cities_guards/cities_guards_rules.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  )
