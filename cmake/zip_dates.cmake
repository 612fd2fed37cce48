# Run by cpack before it packs the zip: every file and folder staged for it
# takes the date SOURCE_DATE_EPOCH names (package_dates.cmake sets it), as
# the zip's entries carry their files' dates.
if(NOT "$ENV{SOURCE_DATE_EPOCH}" MATCHES "^[0-9]+$")
  message(FATAL_ERROR "SOURCE_DATE_EPOCH is not a number of seconds: '$ENV{SOURCE_DATE_EPOCH}'")
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" -- "${CPACK_TEMPORARY_INSTALL_DIRECTORY}"
  ${staged} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "touch could not date the files staged under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
