# The runtime gate with a test's addresses and time limit.
add_executable(probe_gate ${CMAKE_CURRENT_LIST_DIR}/probe_gate.cpp)
target_include_directories(probe_gate PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(probe_gate PRIVATE setup_core)
target_link_options(probe_gate PRIVATE -municode)
set_target_properties(probe_gate PROPERTIES OUTPUT_NAME probe-gate
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/runtime-probe)
add_dependencies(test_programs probe_gate)
