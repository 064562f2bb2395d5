# Our helper that makes a prefix trust the runtime tests' test authority.
add_executable(trust_root ${CMAKE_CURRENT_LIST_DIR}/trust_root.cpp)
target_link_libraries(trust_root PRIVATE crypt32)
target_link_options(trust_root PRIVATE -municode)
set_target_properties(trust_root PROPERTIES OUTPUT_NAME trust-root
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-support)
add_dependencies(test_programs trust_root)
