# Our powershell.exe, alone in its folder so that tests can put that folder
# first on PATH without bringing anything else along.
add_executable(fake_powershell ${CMAKE_CURRENT_LIST_DIR}/fake_powershell.cpp)
target_include_directories(fake_powershell PRIVATE ${CMAKE_CURRENT_LIST_DIR}/.. ${PROJECT_SOURCE_DIR}/setup)
target_link_libraries(fake_powershell PRIVATE third_party_headers ole32 shell32 uuid)
set_target_properties(fake_powershell PROPERTIES OUTPUT_NAME powershell
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fake-powershell)
add_dependencies(test_programs fake_powershell)
