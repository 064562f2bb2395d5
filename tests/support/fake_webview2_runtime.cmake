# The test browser runtime: our stand-in for the WebView2 runtime's browser DLL
# and its browser process, laid out like an installed runtime's version folder
# (<folder>\EBWebView\x64\EmbeddedBrowserWebView.dll, <folder>\msedgewebview2.exe).
# Tests register <build>\test-runtime as that folder in their Wine prefix.
set(VX_TEST_RUNTIME_DIR ${CMAKE_BINARY_DIR}/test-runtime)
file(GLOB TEST_RUNTIME_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/fake_webview2_runtime/*.cpp)
list(FILTER TEST_RUNTIME_SOURCES EXCLUDE REGEX "/browser_process_main\\.cpp$")

add_library(test_runtime SHARED ${TEST_RUNTIME_SOURCES})
target_include_directories(test_runtime PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/setup)
target_link_libraries(test_runtime PRIVATE third_party_headers ole32 ws2_32 gdi32 user32)
# COM interfaces have no destructor by design: objects end through Release.
target_compile_options(test_runtime PRIVATE -Wno-non-virtual-dtor)
# Nearly every source reaches the JSON library through runtime.h.
target_precompile_headers(test_runtime PRIVATE ${VX_COMMON_HEADERS} <nlohmann/json.hpp>)
set_target_properties(test_runtime PROPERTIES OUTPUT_NAME EmbeddedBrowserWebView PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${VX_TEST_RUNTIME_DIR}/EBWebView/x64)

add_executable(test_browser_process WIN32 ${CMAKE_CURRENT_LIST_DIR}/fake_webview2_runtime/browser_process_main.cpp)
target_include_directories(test_browser_process PRIVATE ${PROJECT_SOURCE_DIR}/setup)
target_link_libraries(test_browser_process PRIVATE shell32)
target_link_options(test_browser_process PRIVATE -municode)
set_target_properties(test_browser_process PROPERTIES OUTPUT_NAME msedgewebview2
  RUNTIME_OUTPUT_DIRECTORY ${VX_TEST_RUNTIME_DIR})

# A minimal host of our own for the harness's tests of the test runtime itself.
add_executable(runtime_driver WIN32 ${CMAKE_CURRENT_LIST_DIR}/fake_webview2_runtime/driver/runtime_driver.cpp)
target_include_directories(runtime_driver PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/setup)
target_link_libraries(runtime_driver PRIVATE ole32 shell32)
target_compile_options(runtime_driver PRIVATE -Wno-non-virtual-dtor)
target_link_options(runtime_driver PRIVATE -municode)
set_target_properties(runtime_driver PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/support)

add_dependencies(test_programs test_runtime test_browser_process runtime_driver)
