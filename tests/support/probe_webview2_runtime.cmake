# The probe runtime: a browser DLL laid out like an installed runtime's version
# folder (<folder>\EBWebView\x64\EmbeddedBrowserWebView.dll) with a DLL of its
# own beside it, for the loader's tests. Tests register <build>\probe-runtime.
set(VX_PROBE_RUNTIME_DLL_DIR ${CMAKE_BINARY_DIR}/probe-runtime/EBWebView/x64)
add_library(probe_runtime_part SHARED ${CMAKE_CURRENT_LIST_DIR}/probe_webview2_runtime_part.cpp)
target_include_directories(probe_runtime_part PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
set_target_properties(probe_runtime_part PROPERTIES PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${VX_PROBE_RUNTIME_DLL_DIR})

add_library(probe_runtime SHARED ${CMAKE_CURRENT_LIST_DIR}/probe_webview2_runtime.cpp)
target_include_directories(probe_runtime PRIVATE ${CMAKE_CURRENT_LIST_DIR}/..)
target_link_libraries(probe_runtime PRIVATE probe_runtime_part ole32 user32 uuid)
# COM objects end through Release; their interfaces have no virtual destructor.
target_compile_options(probe_runtime PRIVATE -Wno-non-virtual-dtor)
set_target_properties(probe_runtime PROPERTIES OUTPUT_NAME EmbeddedBrowserWebView PREFIX ""
  RUNTIME_OUTPUT_DIRECTORY ${VX_PROBE_RUNTIME_DLL_DIR})
add_dependencies(test_programs probe_runtime)
