# The Cities & Guards rules: their sources in the engine library, and their tests
# (under tests/cities_guards/).
list(APPEND BRENNIX_ENGINE_SOURCES
  src/cities_guards/players.cpp
  src/cities_guards/progress_decks.cpp
  src/cities_guards/improvement_tracks.cpp
  src/cities_guards/guards.cpp
  src/cities_guards/drawing.cpp
  src/cities_guards/progress_cards.cpp
  src/cities_guards/trade_cards.cpp
  src/cities_guards/politics_cards.cpp
  src/cities_guards/science_cards.cpp
  src/cities_guards/bot_step.cpp
  src/cities_guards/points_left.cpp)
list(APPEND BRENNIX_ENGINE_TEST_SOURCES
  tests/cities_guards/decks_and_drawing_test.cpp
  tests/cities_guards/improvement_tracks_test.cpp
  tests/cities_guards/guards_test.cpp
  tests/cities_guards/roll_test.cpp
  tests/cities_guards/progress_cards_test.cpp
  tests/cities_guards/bot_step_test.cpp)
