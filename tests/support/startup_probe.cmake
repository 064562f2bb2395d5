# A GUI program with the setup program's imports that tells how long Wine
# takes to reach its entry and to show a window (tools/bench_startup.sh).
add_executable(startup_probe WIN32 ${CMAKE_CURRENT_LIST_DIR}/startup_probe.cpp)
target_link_libraries(startup_probe PRIVATE ole32 shell32 gdi32 advapi32 user32)
target_link_options(startup_probe PRIVATE -municode)
set_target_properties(startup_probe PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/support)
add_dependencies(test_programs startup_probe)
