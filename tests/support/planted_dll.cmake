# DLLs to plant beside programs under test: one build of planted_dll.cpp under
# each name that a Windows GUI program or a setup program plausibly loads
# (directly or through a system DLL). Tests plant every DLL in this folder.
# Not version.dll: Wine's own user32 imports it, and Wine's loader looks for
# the imports of its built-in DLLs in the program's folder first, before any
# code of the program runs. On Windows user32 is a KnownDLL whose imports come
# from the system folder, so a planted version.dll would only show this Wine
# difference, never a fault of ours.
set(VX_PLANTED_DLL_NAMES dwmapi winhttp uxtheme wintrust cryptbase userenv propsys dbghelp
    crypt32 secur32 winmm WebView2Loader)
set(VX_PLANTED_DIR ${CMAKE_BINARY_DIR}/tests/support/planted)
# A name taken off the list must not linger in an old build tree.
file(GLOB old_planted ${VX_PLANTED_DIR}/*)
foreach(file ${old_planted})
  get_filename_component(name ${file} NAME_WE)
  if(NOT name IN_LIST VX_PLANTED_DLL_NAMES)
    file(REMOVE ${file})
  endif()
endforeach()
add_custom_target(planted_dlls)
foreach(name ${VX_PLANTED_DLL_NAMES})
  add_library(planted_${name} SHARED ${CMAKE_CURRENT_LIST_DIR}/planted_dll.cpp)
  set_target_properties(planted_${name} PROPERTIES OUTPUT_NAME ${name} PREFIX ""
    RUNTIME_OUTPUT_DIRECTORY ${VX_PLANTED_DIR})
  target_link_options(planted_${name} PRIVATE -s)
  add_dependencies(planted_dlls planted_${name})
endforeach()
add_dependencies(test_programs planted_dlls)

# Loads a DLL plainly or through our system-folder resolver and tells which
# module it got; it is copied beside the planted DLLs.
add_executable(probe_dll_load ${CMAKE_CURRENT_LIST_DIR}/probe_dll_load.cpp)
target_link_libraries(probe_dll_load PRIVATE setup_core)
target_link_options(probe_dll_load PRIVATE -municode)
set_target_properties(probe_dll_load PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/support)
add_dependencies(test_programs probe_dll_load)
