# Our stand-in for Microsoft's WebView2 bootstrapper, which the runtime tests
# sign and serve as the download.
add_executable(fake_bootstrapper WIN32 ${CMAKE_CURRENT_LIST_DIR}/fake_bootstrapper.cpp)
target_include_directories(fake_bootstrapper PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(fake_bootstrapper PRIVATE third_party_headers shell32)
target_link_options(fake_bootstrapper PRIVATE -municode)
set_target_properties(fake_bootstrapper PROPERTIES OUTPUT_NAME fake-bootstrapper
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-support)
add_dependencies(test_programs fake_bootstrapper)
