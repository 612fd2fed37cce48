# Writes the ctest registration of every test function of one Qt Test
# suite, so that ctest runs and names each function on its own:
#   cmake -DEXE=... -DNAME=... -DOUT=... -P discover_qt_tests.cmake
execute_process(COMMAND "${CMAKE_COMMAND}" -E env QT_QPA_PLATFORM=offscreen "${EXE}" -functions
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 60)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${EXE} -functions failed: ${status}")
endif()
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*\\(\\)" functions "${listing}")
set(script "")
foreach(function IN LISTS functions)
  string(REPLACE "()" "" function "${function}")
  string(APPEND script
    "add_test([=[${NAME}.${function}]=] [==[${EXE}]==] ${function})\n"
    "set_tests_properties([=[${NAME}.${function}]=] PROPERTIES "
    "ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 300)\n")
endforeach()
file(WRITE "${OUT}" "${script}")
