# The setup program as a test build that can be stopped or made to fail at a
# chosen stage of its installation: the same sources, with a start of its own
# that passes start-up its stage hook (staged_setup/stage_control.cpp).
vx_add_setup_program(vantorix_setup_staged VANTORIX-Setup-staged
  ${VANTORIX_WEBVIEW2_LINK_HOST} ${VANTORIX_WEBVIEW2_PAGE_HOST}
  MAIN ${CMAKE_CURRENT_LIST_DIR}/staged_setup/stage_control.cpp)
set_target_properties(vantorix_setup_staged PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-support)
add_dependencies(test_programs vantorix_setup_staged)
