# The name check against the compiler. Each folder of PAIRS holds two files
# of one layer; compiled as one unit, as a batch compiles them, the compiler
# accepts or refuses them, and the check must give the same verdict. Where
# both refuse, every name the check gives must stand on a source line the
# compiler's errors point at, so that a right verdict for a wrong name
# (a type read as the name, say) fails too.
#
# Run as: cmake -DCHECK=<checknames.cmake> -DPAIRS=<folder> -DCXX=<compiler>
#               -DWORK=<scratch folder> -P agreement.cmake
cmake_minimum_required(VERSION 3.16)

foreach(var CHECK PAIRS CXX WORK)
  if(NOT ${var})
    message(FATAL_ERROR "agreement: ${var} must be given")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
file(GLOB cases LIST_DIRECTORIES true RELATIVE ${PAIRS} ${PAIRS}/*)
list(SORT cases)
set(failures "")
foreach(case IN LISTS cases)
  if(NOT IS_DIRECTORY ${PAIRS}/${case})
    continue()
  endif()
  file(GLOB files RELATIVE ${PAIRS} ${PAIRS}/${case}/*.cpp)
  list(SORT files)
  list(JOIN files " " listed)
  file(WRITE ${WORK}/${case}.groups "${case} ${listed}\n")
  set(unit "")
  foreach(file IN LISTS files)
    string(APPEND unit "#include \"${PAIRS}/${file}\"\n")
  endforeach()
  file(WRITE ${WORK}/${case}.cpp "${unit}")

  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${PAIRS} -DGROUPS=${WORK}/${case}.groups -P ${CHECK}
    RESULT_VARIABLE check_result OUTPUT_VARIABLE check_output ERROR_VARIABLE check_output)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C
                          ${CXX} -std=c++17 -fsyntax-only ${WORK}/${case}.cpp
    RESULT_VARIABLE compiler_result OUTPUT_VARIABLE compiler_output ERROR_VARIABLE compiler_output)
  set(check "passes")
  if(NOT check_result EQUAL 0)
    set(check "stops")
  endif()
  set(compiler "accepts")
  if(NOT compiler_result EQUAL 0)
    set(compiler "refuses")
  endif()
  message(STATUS "${case}: the compiler ${compiler}, the check ${check}")

  if(NOT (check STREQUAL "passes") STREQUAL (compiler STREQUAL "accepts"))
    string(APPEND failures "${case}: the compiler ${compiler} the pair, the check ${check}\n"
      "--- check:\n${check_output}\n--- compiler:\n${compiler_output}\n")
  elseif(check STREQUAL "stops")
    # The lines the compiler shows below its errors.
    string(REGEX MATCHALL "error:[^\n]*\n[^\n]*" shown "${compiler_output}")
    string(REGEX MATCHALL "`[^`]+` (is defined by|of )" named "${check_output}")
    if(NOT named)
      string(APPEND failures "${case}: the check names no name\n${check_output}\n")
    endif()
    foreach(name IN LISTS named)
      string(REGEX REPLACE "^`(.*::)?([^`]+)`.*$" "\\2" name "${name}")
      if(NOT shown MATCHES "[^A-Za-z_0-9]${name}([^A-Za-z_0-9]|$)")
        string(APPEND failures "${case}: the check names `${name}`, the compiler does not\n"
          "--- check:\n${check_output}\n--- compiler:\n${compiler_output}\n")
      endif()
    endforeach()
  endif()
endforeach()

if(failures)
  message(FATAL_ERROR "The name check and the compiler disagree:\n${failures}")
endif()
