# The setup program as a test build: the same sources, with the runtime
# gate's two hosts on loopback, where the runtime tests' HTTPS server
# listens. The port is fixed at build time, like the hosts in the program.
set(VANTORIX_TEST_LOOPBACK_PORT 47860 CACHE STRING
    "Loopback port of the runtime tests' server, built into the test setup program")
vx_add_setup_program(vantorix_setup_loopback VANTORIX-Setup-loopback
  localhost:${VANTORIX_TEST_LOOPBACK_PORT} localhost:${VANTORIX_TEST_LOOPBACK_PORT})
set_target_properties(vantorix_setup_loopback PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/test-support)
file(WRITE ${CMAKE_BINARY_DIR}/test-support/loopback.json
  "{ \"port\": ${VANTORIX_TEST_LOOPBACK_PORT} }\n")
add_dependencies(test_programs vantorix_setup_loopback)
