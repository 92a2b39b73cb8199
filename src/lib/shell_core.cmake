# The shell's parts that need no window: the command bridge, the asset
# lookup, the secret store and the web processes' environment, with their
# tests.
find_package(PkgConfig REQUIRED)
pkg_check_modules(BROTLI REQUIRED IMPORTED_TARGET libbrotlienc libbrotlidec)
# The remembered login's key: the Secret Service, else a private key file.
pkg_check_modules(SECRET REQUIRED IMPORTED_TARGET libsecret-1)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)

# The bridge and the asset lookup, without any GTK, so they test headless.
add_library(brennix_shell_core STATIC asset_table.cpp command_bridge.cpp secret_store.cpp web_process_env.cpp)
target_include_directories(brennix_shell_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(brennix_shell_core PUBLIC brennix_common brennix_db brennix_lan PkgConfig::BROTLI
  PRIVATE PkgConfig::SECRET OpenSSL::Crypto)

add_executable(brennix_shell_tests tests/asset_table_test.cpp tests/command_bridge_test.cpp tests/secret_store_test.cpp
  tests/web_process_env_test.cpp)
target_link_libraries(brennix_shell_tests PRIVATE brennix_shell_core GTest::gtest_main)
gtest_discover_tests(brennix_shell_tests)
