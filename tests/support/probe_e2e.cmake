# The end-to-end tests' probe inside the Wine prefix: processes, windows,
# registry values and known folders as JSON, and a few user actions.
add_executable(e2e_probe ${CMAKE_CURRENT_LIST_DIR}/probe_e2e.cpp)
target_include_directories(e2e_probe PRIVATE ${PROJECT_SOURCE_DIR}/setup)
target_link_libraries(e2e_probe PRIVATE third_party_headers ole32 shell32 user32 uuid)
target_link_options(e2e_probe PRIVATE -municode)
set_target_properties(e2e_probe PROPERTIES OUTPUT_NAME e2e-probe
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/e2e-probe)
add_dependencies(test_programs e2e_probe)
