# Cross-compiles for 64-bit Windows with Debian's mingw-w64, POSIX thread model
# (std::thread and std::mutex need it). Programs run under Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

# A missing cross compiler is named with its Debian package here, before
# CMake tries it and can only say that it was not found.
set(vx_missing_tools "")
foreach(tool_package
        "x86_64-w64-mingw32-gcc-posix=gcc-mingw-w64-x86-64-posix"
        "x86_64-w64-mingw32-g++-posix=g++-mingw-w64-x86-64-posix"
        "x86_64-w64-mingw32-windres=binutils-mingw-w64-x86-64")
  string(REPLACE "=" ";" tool_package ${tool_package})
  list(GET tool_package 0 tool)
  list(GET tool_package 1 package)
  find_program(VX_TOOL_${tool} ${tool} NO_CACHE)
  if(NOT VX_TOOL_${tool})
    string(APPEND vx_missing_tools "\n  ${tool}: install ${package}")
  endif()
endforeach()
if(vx_missing_tools)
  message(FATAL_ERROR "This machine lacks the cross compiler (Debian packages named):"
          "${vx_missing_tools}\ntools/setup.sh installs everything the build needs.")
endif()

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
