# Images packed by the build's own packing, for the tests of the program's
# unpacking: no bytes at all, one byte, and one of the application's real
# size, the stand-in padded with real program code (the build machine's
# cmake). Each beside its packed form, <name>.carried.
set(VX_CARRIED_TEST_DIR ${CMAKE_BINARY_DIR}/test-support/carried)
set(VX_PAD_IMAGE ${CMAKE_CURRENT_LIST_DIR}/pad_image.py)
set(carried_files "")
foreach(size_name "0;empty" "1;one-byte" "9009152;application-size")
  list(GET size_name 0 size)
  list(GET size_name 1 name)
  set(image ${VX_CARRIED_TEST_DIR}/${name}.exe)
  add_custom_command(OUTPUT ${image}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VX_CARRIED_TEST_DIR}
    COMMAND ${Python3_EXECUTABLE} ${VX_PAD_IMAGE} ${VANTORIX_IMAGE_FILE} ${CMAKE_COMMAND} ${size}
            ${image}
    DEPENDS ${VX_PAD_IMAGE} vantorix_image ${VANTORIX_IMAGE_FILE}
    COMMENT "Making the ${name} test image")
  vx_carry_image(${image} ${image}.carried)
  list(APPEND carried_files ${image}.carried)
endforeach()
add_custom_target(carried_test_images DEPENDS ${carried_files})
add_dependencies(test_programs carried_test_images)
