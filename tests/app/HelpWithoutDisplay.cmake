# Runs the program with --help as from a terminal without any display (no DISPLAY, WAYLAND_DISPLAY or
# QT_QPA_PLATFORM): it must print its options and exit 0 without starting the window's toolkit.
# Usage: cmake -DPROGRAM=<path of boxtool> -P HelpWithoutDisplay.cmake
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY --unset=QT_QPA_PLATFORM
          "${PROGRAM}" --help
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors
  TIMEOUT 60)
if(NOT result STREQUAL "0")
  message(FATAL_ERROR "boxtool --help ended with '${result}' instead of 0:\n${output}\n${errors}")
endif()
foreach(option "--simulated-box " "--simulated-box=two-target" "BOXTOOL_HID_BACKEND" "--help")
  string(FIND "${output}" "${option}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "boxtool --help does not name ${option}:\n${output}")
  endif()
endforeach()
if(NOT errors STREQUAL "")
  message(FATAL_ERROR "boxtool --help wrote to its error output:\n${errors}")
endif()
message(STATUS "boxtool --help:\n${output}")
