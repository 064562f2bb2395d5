# Checks a file's publisher as the runtime gate does, for the signature tests.
add_executable(probe_signature ${CMAKE_CURRENT_LIST_DIR}/probe_signature.cpp)
target_link_libraries(probe_signature PRIVATE setup_core)
target_link_options(probe_signature PRIVATE -municode)
set_target_properties(probe_signature PROPERTIES OUTPUT_NAME probe-signature
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/runtime-probe)
add_dependencies(test_programs probe_signature)
