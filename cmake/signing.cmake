# Authenticode signing of the setup program, the last step of its build, with
# osslsigncode (Debian's package of that name). Nothing is signed unless a
# certificate is named. The password never passes through CMake: osslsigncode
# reads it from its file itself, so it is in no command line, build log or cache.
set(VANTORIX_SIGN_CERT "" CACHE FILEPATH
    "Code-signing certificate: PEM (with VANTORIX_SIGN_KEY), or PKCS#12 (.p12/.pfx) holding the key too; empty signs nothing")
set(VANTORIX_SIGN_KEY "" CACHE FILEPATH
    "Private key of VANTORIX_SIGN_CERT (PEM or DER); empty with a PKCS#12 certificate")
set(VANTORIX_SIGN_PASSWORD_FILE "" CACHE FILEPATH
    "File holding the password of the key or PKCS#12 file; empty when it has none")
set(VANTORIX_SIGN_TIMESTAMP_URL "" CACHE STRING
    "RFC 3161 time-stamp server the signature is stamped by; empty for none")
set(VANTORIX_SIGN_PRODUCT_NAME "VANTORIX Setup")

set(VX_SIGNING OFF)
set(vx_sign_problems "")
if(VANTORIX_SIGN_CERT MATCHES "\\.(p12|pfx)$")
  set(vx_sign_pkcs12 ON)
else()
  set(vx_sign_pkcs12 OFF)
endif()
if(VANTORIX_SIGN_CERT)
  set(VX_SIGNING ON)
  foreach(setting VANTORIX_SIGN_CERT VANTORIX_SIGN_KEY VANTORIX_SIGN_PASSWORD_FILE)
    if(${setting} AND (NOT EXISTS "${${setting}}" OR IS_DIRECTORY "${${setting}}"))
      list(APPEND vx_sign_problems "${setting} names no file: ${${setting}}")
    endif()
  endforeach()
  if(vx_sign_pkcs12 AND VANTORIX_SIGN_KEY)
    list(APPEND vx_sign_problems
         "VANTORIX_SIGN_KEY is set, but the PKCS#12 certificate holds its key: leave it empty")
  elseif(NOT vx_sign_pkcs12 AND NOT VANTORIX_SIGN_KEY)
    list(APPEND vx_sign_problems
         "VANTORIX_SIGN_CERT names a PEM certificate but VANTORIX_SIGN_KEY names no key "
         "(name its key, or a PKCS#12 file ending in .p12 or .pfx that holds both)")
  endif()
else()
  foreach(setting VANTORIX_SIGN_KEY VANTORIX_SIGN_PASSWORD_FILE VANTORIX_SIGN_TIMESTAMP_URL)
    if(${setting})
      list(APPEND vx_sign_problems "${setting} is set, but VANTORIX_SIGN_CERT names no certificate")
    endif()
  endforeach()
endif()
if(VX_SIGNING)
  find_program(OSSLSIGNCODE osslsigncode)
  if(NOT OSSLSIGNCODE)
    list(APPEND vx_sign_problems "osslsigncode, which signs the program: install osslsigncode")
  endif()
endif()
if(vx_sign_problems)
  list(JOIN vx_sign_problems "\n  " problems)
  message(FATAL_ERROR "The signing settings are incomplete:\n  ${problems}\n"
          "Name a certificate and its key (or one PKCS#12 file) to sign, or none of the "
          "VANTORIX_SIGN_* settings to build unsigned.")
endif()

# vx_sign_after_build(TARGET): signs the target's program in place once it is
# linked (SHA-256, the product's name and website in the signature). The
# unsigned program is kept as unsigned/<name> in the build folder, the file
# the reproducibility check compares.
function(vx_sign_after_build target)
  if(NOT VX_SIGNING)
    return()
  endif()
  if(vx_sign_pkcs12)
    set(credentials -pkcs12 ${VANTORIX_SIGN_CERT})
  else()
    set(credentials -certs ${VANTORIX_SIGN_CERT} -key ${VANTORIX_SIGN_KEY})
  endif()
  if(VANTORIX_SIGN_PASSWORD_FILE)
    list(APPEND credentials -readpass ${VANTORIX_SIGN_PASSWORD_FILE})
  endif()
  set(stamp "")
  if(VANTORIX_SIGN_TIMESTAMP_URL)
    set(stamp -ts ${VANTORIX_SIGN_TIMESTAMP_URL})
  endif()
  set(program $<TARGET_FILE:${target}>)
  set(unsigned $<TARGET_FILE_DIR:${target}>/unsigned/$<TARGET_FILE_NAME:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/unsigned
    COMMAND ${CMAKE_COMMAND} -E rename ${program} ${unsigned}
    COMMAND ${OSSLSIGNCODE} sign ${credentials} -h sha256 -n ${VANTORIX_SIGN_PRODUCT_NAME}
            -i ${VANTORIX_WEBSITE} ${stamp} -in ${unsigned} -out ${program}
    COMMENT "Signing ${target}"
    VERBATIM)
endfunction()
