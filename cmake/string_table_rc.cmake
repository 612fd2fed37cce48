# quarnel_string_table_rc(SOURCE TARGET): writes the string table SOURCE (one
# row a line: the id, a tab, the text) as a resource script TARGET with one
# STRINGTABLE, in UTF-8, so that LoadString gives the rows the Linux window
# reads from the same file.
function(quarnel_string_table_rc source target)
  file(STRINGS "${source}" lines ENCODING UTF-8)
  set(rc "// Made from ${source} at configure time; do not edit.\n#pragma code_page(65001)\nSTRINGTABLE\nBEGIN\n")
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+)\t(.*)$")
      set(text "${CMAKE_MATCH_2}")
      string(REPLACE "\\" "\\\\" text "${text}")
      string(REPLACE "\"" "\"\"" text "${text}")
      string(REPLACE "\t" "\\t" text "${text}")
      string(APPEND rc "  ${CMAKE_MATCH_1}, \"${text}\"\n")
    endif()
  endforeach()
  string(APPEND rc "END\n")
  file(WRITE "${target}" "${rc}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${source}")
endfunction()
