# The download driven on its own: fetches one address into one file and
# prints the outcome as a JSON line (tests/gate/download.test.mjs).
add_executable(probe_download ${CMAKE_CURRENT_LIST_DIR}/probe_download.cpp)
target_link_libraries(probe_download PRIVATE setup_core)
target_link_options(probe_download PRIVATE -municode)
set_target_properties(probe_download PROPERTIES OUTPUT_NAME probe-download
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/runtime-probe)
add_dependencies(test_programs probe_download)
