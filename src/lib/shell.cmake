# The desktop program: GTK 3 + WebKitGTK 4.1, the frontend embedded as a
# Brotli-compressed asset table.
find_package(PkgConfig REQUIRED)
pkg_check_modules(WEBKIT REQUIRED IMPORTED_TARGET webkit2gtk-4.1 gtk+-3.0 libsoup-3.0)

add_executable(brennix_asset_packer asset_packer.cpp)
target_link_libraries(brennix_asset_packer PRIVATE PkgConfig::BROTLI)

if(NOT EXISTS "${BRENNIX_WEB_DIST}/index.html")
  message(FATAL_ERROR "No built frontend in ${BRENNIX_WEB_DIST}: run scripts/build.sh (it builds web/ first)")
endif()
file(GLOB_RECURSE BRENNIX_WEB_FILES CONFIGURE_DEPENDS "${BRENNIX_WEB_DIST}/*")
set(BRENNIX_ASSET_SOURCE "${CMAKE_CURRENT_BINARY_DIR}/asset_table_data.cpp")
add_custom_command(
  OUTPUT ${BRENNIX_ASSET_SOURCE}
  COMMAND brennix_asset_packer "${BRENNIX_WEB_DIST}" ${BRENNIX_ASSET_SOURCE}
  DEPENDS brennix_asset_packer ${BRENNIX_WEB_FILES}
  COMMENT "Packing the frontend into the asset table")

add_executable(brennix main.cpp app_config.cpp shell.cpp download_saver.cpp setup_hook.cpp ${BRENNIX_ASSET_SOURCE})
target_link_libraries(brennix PRIVATE brennix_shell_core PkgConfig::WEBKIT)
set_source_files_properties(app_config.cpp PROPERTIES COMPILE_DEFINITIONS "${BRENNIX_VERSION_DEFINITION}")
set_target_properties(brennix PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# Figures of a long import seen from the window's side; run by hand.
add_executable(brennix_bridge_bench bench/bridge_bench.cpp)
target_link_libraries(brennix_bridge_bench PRIVATE brennix_shell_core)
brennix_benchmark(brennix_bridge_bench)
