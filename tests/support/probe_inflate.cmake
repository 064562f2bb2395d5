# Times the unpacking of a setup program's carried image, for the silent
# update's benchmark (tools/bench_silent_update.sh).
add_executable(probe_inflate ${CMAKE_CURRENT_LIST_DIR}/probe_inflate.cpp)
target_link_libraries(probe_inflate PRIVATE setup_core)
target_link_options(probe_inflate PRIVATE -municode)
set_target_properties(probe_inflate PROPERTIES OUTPUT_NAME probe-inflate
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-support)
add_dependencies(test_programs probe_inflate)
