# Builds the one self-contained setup page from the sources beside this file.
#
#   cmake -DPAGE_DIR=<setup/page> -DOUT=<file.html> -DSITE_URL=<https://host> -P assemble.cmake
#
# index.html is a normal page that refers to its style sheets, scripts and
# logo by file name; here each reference is replaced by the file's content, so
# the result loads nothing from anywhere. SITE_URL is the product website; its
# host name is the help link's text. It has no default here: the build passes
# its own setting (VANTORIX_WEBSITE), so the page and the program name the same site.

cmake_minimum_required(VERSION 3.16)

if(NOT PAGE_DIR OR NOT OUT OR NOT SITE_URL)
  message(FATAL_ERROR "usage: cmake -DPAGE_DIR=<dir> -DOUT=<file> -DSITE_URL=<url> -P assemble.cmake")
endif()
if(NOT SITE_URL MATCHES "^https?://([^/:?#]+)")
  message(FATAL_ERROR "SITE_URL is not an http(s) address: ${SITE_URL}")
endif()
set(site_host "${CMAKE_MATCH_1}")

function(read_part name out_var)
  set(path "${PAGE_DIR}/${name}")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "page part missing: ${path}")
  endif()
  file(READ "${path}" content)
  set(${out_var} "${content}" PARENT_SCOPE)
endfunction()

# Replaces every occurrence of one tag form, one file at a time.
# kind: style, script or svg.
function(inline_all html_var pattern kind)
  set(html "${${html_var}}")
  while(html MATCHES "${pattern}")
    set(tag "${CMAKE_MATCH_0}")
    set(name "${CMAKE_MATCH_1}")
    read_part("${name}" content)
    string(TOLOWER "${content}" lower)
    # Text that closes the element early would spill into the page as markup.
    if(NOT kind STREQUAL "svg" AND lower MATCHES "</${kind}")
      message(FATAL_ERROR "${name} contains </${kind}, which would end its element")
    endif()
    # The compaction below takes every line start for code; a template
    # literal or a continued string could hold text that only looks like it.
    if(kind STREQUAL "script" AND content MATCHES "`|\\\\\n")
      message(FATAL_ERROR "${name} has a string that may span lines, which the compaction would change")
    endif()
    if(kind STREQUAL "svg")
      string(STRIP "${content}" content)
      # Inside HTML the namespace is implied; dropping it keeps the page free
      # of anything that looks like an address.
      string(REPLACE " xmlns=\"http://www.w3.org/2000/svg\"" "" content "${content}")
      string(REPLACE "<svg " "<svg aria-hidden=\"true\" " content "${content}")
      set(replacement "${content}")
    else()
      set(replacement "<${kind}>\n${content}</${kind}>")
    endif()
    string(REPLACE "${tag}" "${replacement}" html "${html}")
  endwhile()
  set(${html_var} "${html}" PARENT_SCOPE)
endfunction()

read_part("index.html" html)
string(REPLACE "@SITE_HOST@" "${site_host}" html "${html}")
inline_all(html "<link rel=\"stylesheet\" href=\"([^\"]+)\">" style)
inline_all(html "<script src=\"([^\"]+)\"></script>" script)
inline_all(html "<img src=\"([^\"]+\\.svg)\" alt=\"\">" svg)

if(html MATCHES "(src|href)=")
  message(FATAL_ERROR "the page still refers to another file after assembly")
endif()

# Every byte of the page is carried by the program, and its comments and
# indentation are for whoever edits the sources. Only what cannot change the
# meaning goes: style sheet comments, script lines that are comments as a
# whole (the scripts have no strings that span lines), indentation (no element
# of the page keeps white space as written) and empty lines.
string(REGEX REPLACE "/\\*([^*]|\\*+[^*/])*\\*+/" "" html "${html}")
string(REGEX REPLACE "\n[ \t]+" "\n" html "\n${html}")
string(REGEX REPLACE "\n//[^\n]*" "" html "${html}")
string(REGEX REPLACE "\n\n+" "\n" html "${html}")
string(REGEX REPLACE "^\n" "" html "${html}")

get_filename_component(out_dir "${OUT}" DIRECTORY)
if(out_dir)
  file(MAKE_DIRECTORY "${out_dir}")
endif()
file(WRITE "${OUT}" "${html}")
