# What an install into a prefix makes, recorded so that uninstall.cmake can
# take it away again and leave the prefix as it was: the files, the folders
# the install made for them, and the desktop's caches, made anew so that a
# file manager offers the window for Intel HEX files at once.
#
# Run twice by `cmake --install`, with quarnel_build naming the build folder:
# with quarnel_install_step "before", ahead of every other rule, and "after",
# behind them. A staged install (DESTDIR, as cpack and packagers do it)
# records nothing and touches no cache: the package's own tools do that.
#
# The record, <build>/install_record.txt, holds one entry per line, a kind
# and a path separated by a tab: "file" (installed), "folder" (made by the
# install), "cache-file" (made by a cache tool where there was none) and
# "cache" (a cache folder that existed and is made anew on removal).

cmake_policy(VERSION 3.25)
set(quarnel_pending "${quarnel_build}/install_record.pending")
set(quarnel_record "${quarnel_build}/install_record.txt")
set(quarnel_prefix "${CMAKE_INSTALL_PREFIX}")

# The desktop's caches: the tool that makes each, the folder it makes it in,
# and the folder whose files it reads.
set(quarnel_caches
  "update-mime-database|share/mime|share/mime/packages"
  "update-desktop-database|share/applications|share/applications")

function(quarnel_entries_below folder out)
  set(found)
  if(IS_DIRECTORY "${folder}")
    file(GLOB_RECURSE found LIST_DIRECTORIES true "${folder}/*")
  endif()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

if(NOT "$ENV{DESTDIR}" STREQUAL "")
  # A staged install: nothing to record.
elseif(quarnel_install_step STREQUAL "before")
  # A trial install into a scratch folder tells which folders the files go
  # into; of those, the ones missing now are the ones this install makes.
  set(trial "${quarnel_build}/install-trial")
  file(REMOVE_RECURSE "${trial}")
  set(arguments --install "${quarnel_build}" --prefix "${quarnel_prefix}")
  if(DEFINED CMAKE_INSTALL_COMPONENT AND NOT CMAKE_INSTALL_COMPONENT STREQUAL "")
    list(APPEND arguments --component "${CMAKE_INSTALL_COMPONENT}")
  endif()
  if(NOT CMAKE_INSTALL_CONFIG_NAME STREQUAL "")
    list(APPEND arguments --config "${CMAKE_INSTALL_CONFIG_NAME}")
  endif()
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env "DESTDIR=${trial}" "${CMAKE_COMMAND}" ${arguments}
    OUTPUT_QUIET RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "The trial install into ${trial} failed (${status})")
  endif()
  set(pending)
  file(GLOB_RECURSE trial_folders LIST_DIRECTORIES true "${trial}/*")
  foreach(entry IN LISTS trial_folders)
    if(IS_DIRECTORY "${entry}")
      string(LENGTH "${trial}" skip)
      string(SUBSTRING "${entry}" ${skip} -1 real)
      if(NOT EXISTS "${real}")
        list(APPEND pending "folder\t${real}")
      endif()
    endif()
  endforeach()
  # The cache files and folders there are now, to tell later which the
  # tools made.
  foreach(cache IN LISTS quarnel_caches)
    string(REPLACE "|" ";" cache "${cache}")
    list(GET cache 1 folder)
    quarnel_entries_below("${quarnel_prefix}/${folder}" before)
    foreach(file IN LISTS before)
      list(APPEND pending "existed\t${file}")
    endforeach()
  endforeach()
  file(REMOVE_RECURSE "${trial}")
  list(JOIN pending "\n" text)
  file(WRITE "${quarnel_pending}" "${text}\n")
elseif(quarnel_install_step STREQUAL "after" AND EXISTS "${quarnel_pending}")
  file(STRINGS "${quarnel_pending}" pending)
  file(REMOVE "${quarnel_pending}")
  set(existed)
  set(entries)
  foreach(line IN LISTS pending)
    if(line MATCHES "^existed\t(.*)$")
      list(APPEND existed "${CMAKE_MATCH_1}")
    else()
      list(APPEND entries "${line}")
    endif()
  endforeach()
  foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
    list(APPEND entries "file\t${file}")
  endforeach()
  # Each cache whose folder gained a file is made anew; what the tool adds
  # where nothing was goes into the record, a cache that was there is made
  # anew again on removal.
  foreach(cache IN LISTS quarnel_caches)
    string(REPLACE "|" ";" cache "${cache}")
    list(GET cache 0 tool)
    list(GET cache 1 folder)
    list(GET cache 2 sources)
    set(ours FALSE)
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      cmake_path(GET file PARENT_PATH parent)
      if(parent STREQUAL "${quarnel_prefix}/${sources}")
        set(ours TRUE)
      endif()
    endforeach()
    find_program(quarnel_tool_${tool} ${tool})
    if(NOT ours OR NOT quarnel_tool_${tool})
      continue()
    endif()
    execute_process(COMMAND "${quarnel_tool_${tool}}" "${quarnel_prefix}/${folder}"
      OUTPUT_QUIET ERROR_QUIET)
    quarnel_entries_below("${quarnel_prefix}/${folder}" after)
    set(refresh FALSE)
    foreach(file IN LISTS after)
      if(file IN_LIST CMAKE_INSTALL_MANIFEST_FILES)
        continue()
      elseif(file IN_LIST existed)
        if(NOT IS_DIRECTORY "${file}")
          set(refresh TRUE)
        endif()
      elseif(IS_DIRECTORY "${file}")
        list(APPEND entries "folder\t${file}")
      else()
        list(APPEND entries "cache-file\t${file}")
      endif()
    endforeach()
    if(refresh)
      list(APPEND entries "cache\t${tool}\t${quarnel_prefix}/${folder}")
    endif()
  endforeach()
  # An earlier install from this build folder keeps its entries: the
  # folders it made are not made again.
  if(EXISTS "${quarnel_record}")
    file(STRINGS "${quarnel_record}" earlier)
    list(PREPEND entries ${earlier})
  endif()
  list(REMOVE_DUPLICATES entries)
  list(JOIN entries "\n" text)
  file(WRITE "${quarnel_record}" "${text}\n")
  message(STATUS "Recorded for removal (cmake --build ${quarnel_build} --target uninstall): "
    "${quarnel_record}")
endif()
