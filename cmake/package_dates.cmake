# Read by cpack before it makes a package (CPACK_PROJECT_CONFIG_FILE): every
# date the package carries is SOURCE_DATE_EPOCH, and where that is not set,
# the time of the tree's last commit, or in a tree without git the
# changelog's release time, so that two builds of one commit make the same
# package. The Debian generator takes its dates from SOURCE_DATE_EPOCH
# itself; the zip's come from its files, which zip_dates.cmake dates.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
  set(epoch "")
  execute_process(COMMAND git -C "${CPACK_QUARNEL_SOURCE_DIR}" rev-parse --show-toplevel
    OUTPUT_VARIABLE top OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE status)
  # A tree unpacked inside another project's checkout is not that project's
  # commit.
  file(REAL_PATH "${CPACK_QUARNEL_SOURCE_DIR}" source)
  if(status EQUAL 0 AND top STREQUAL source)
    execute_process(COMMAND git -C "${CPACK_QUARNEL_SOURCE_DIR}" log -1 --format=%ct
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    file(STRINGS "${CPACK_QUARNEL_SOURCE_DIR}/packaging/debian/changelog" trailer
      REGEX "^ -- .*  " LIMIT_COUNT 1)
    string(REGEX REPLACE "^ -- .*  " "" released "${trailer}")
    execute_process(COMMAND date -u -d "${released}" +%s
      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR NOT epoch MATCHES "^[0-9]+$")
      message(FATAL_ERROR "No date for the package: SOURCE_DATE_EPOCH is not set, the tree is "
        "no git checkout, and the changelog's newest entry names no date (${trailer})")
    endif()
  endif()
  set(ENV{SOURCE_DATE_EPOCH} "${epoch}")
endif()
