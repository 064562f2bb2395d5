# The setup window on its own with a few test functions bound, for the
# window's end-to-end tests (tests/e2e/host_window.test.mjs).
add_executable(window_host WIN32 ${CMAKE_CURRENT_LIST_DIR}/window_host.cpp
               $<TARGET_OBJECTS:setup_icon>)
target_link_libraries(window_host PRIVATE setup_core)
target_link_options(window_host PRIVATE -municode)
set_target_properties(window_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/support)
add_dependencies(window_host setup_icon)
add_dependencies(test_programs window_host test_runtime test_browser_process)
