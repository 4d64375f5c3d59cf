# The moc wrapper checks itself (cmake/mocskeletons.cmake), shown on the
# fixture project: with a skeleton script that leaves out the declared
# interfaces (the skeletons made wrong on purpose) the sample's comparison
# finds the difference, configure says so, naming the file, and the build
# calls the toolkit's moc, on every configure until the skeletons are made
# anew; with the real script they are made anew, the build calls the
# wrapper, AUTOMOC runs it and the full comparison (target tesk_moc_compare)
# finds no difference.
# The other faults go through the sample's comparison alone, on the inputs
# the first configure left (the sample, the list, moc's arguments and the
# toolkit's moc's output for them, which the same inputs give again):
# skeletons without the classes' bases, or without the classes declared as
# struct, differ; the real ones do not.
# Two configures, the toolkit's moc over the sample twice: the rest costs
# little beside them.
# Arguments: -DSOURCE=<checkout> -DWORK=<an empty folder of the test>
# -DGENERATOR=<the build's generator>.
cmake_minimum_required(VERSION 3.19)

set(fixture ${SOURCE}/tests/harness/mocfixture)
set(build ${WORK}/build)
set(real_script ${SOURCE}/cmake/mocskeletons.awk)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

# The real script with one part taken out; fails when that part is gone.
function(planted_script out name pattern replacement what)
  file(READ ${real_script} script)
  string(REGEX REPLACE "${pattern}" "${replacement}" planted "${script}")
  if(planted STREQUAL script)
    message(FATAL_ERROR "${real_script} keeps no ${what}")
  endif()
  file(WRITE ${WORK}/${name}.awk "${planted}")
  set(${out} ${WORK}/${name}.awk PARENT_SCOPE)
endfunction()
planted_script(interfaceless_script without-interfaces "\n[^\n]*Q_DECLARE_INTERFACE[^\n]*" ""
               "Q_DECLARE_INTERFACE")
planted_script(baseless_script without-bases "print kind [^\n]*" "kind = kind" "class's bases")
planted_script(structless_script without-structs "\\(class\\|struct\\)" "class" "class declared as struct")

set(failures "")
macro(fail text)
  string(APPEND failures "${step}: ${text}\n")
endmacro()

# Configures the fixture with script; made: whether the skeletons are to be
# made and checked anew; fallback: the file configure is to name as
# differing, whereupon the build calls the toolkit's moc ("" for none).
function(configure step script made fallback)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${fixture} -B ${build} -G ${GENERATOR}
                          -DTESK_SOURCE_DIR=${SOURCE} -DFIXTURE_SKELETON_SCRIPT=${script}
                  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    fail("configure failed: ${err}")
  endif()
  string(REGEX MATCH "toolkit's moc: ([^\n]*)" found "${out}")
  set(toolkit_moc "${CMAKE_MATCH_1}")
  string(REGEX MATCH "moc for the build: ([^\n]*)" found "${out}")
  set(build_moc "${CMAKE_MATCH_1}")
  set(info_file ${build}/CMakeFiles/interfaceuser_autogen.dir/AutogenInfo.json)
  set(autogen_moc "(no AutogenInfo.json)")
  if(EXISTS ${info_file})
    file(READ ${info_file} info)
    string(JSON autogen_moc GET "${info}" QT_MOC_EXECUTABLE)
  endif()
  string(FIND "${out}" "skeletons made for QtCore, QtGui and compared with the toolkit's moc over a sample of the modules' headers and 1 of the project's 1 files" made_at)
  string(FIND "${err}" "The build calls the toolkit's moc" warned_at)
  set(named_at -1)
  if(NOT fallback STREQUAL "")
    string(FIND "${err}" "${fallback}" named_at)
  endif()
  if(made AND made_at EQUAL -1)
    fail("the skeletons of QtCore and QtGui alone were not made and checked: ${out}")
  elseif(NOT made AND NOT made_at EQUAL -1)
    fail("the skeletons were made again: ${out}")
  endif()
  if(NOT fallback STREQUAL "")
    if(warned_at EQUAL -1 OR named_at EQUAL -1)
      fail("configure did not say that the wrapper's output differed for ${fallback}: ${err}")
    endif()
    set(expected_moc "${toolkit_moc}")
  else()
    if(NOT warned_at EQUAL -1)
      fail("configure reported a difference: ${err}")
    endif()
    set(expected_moc "${build}/moc-own-headers")
  endif()
  if(toolkit_moc STREQUAL "" OR NOT build_moc STREQUAL expected_moc OR NOT autogen_moc STREQUAL expected_moc)
    fail("the build calls ${build_moc} (AUTOMOC: ${autogen_moc}), not ${expected_moc}")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

set(check ${build}/moc-check)
configure("skeletons without interfaces" ${interfaceless_script} TRUE ${fixture}/interfaceuser.h)
configure("configured again" ${interfaceless_script} FALSE ${fixture}/interfaceuser.h)

# The sample's comparison on the inputs that configure left: the skeletons
# written again in place by a planted script, the toolkit's moc's side
# given back as it came for the same files and arguments (moc writes only
# what it read and was given), so that only the wrapper runs.
set(step "prepared inputs")
set(kept ${WORK}/toolkit-output)
if(NOT EXISTS ${check}/toolkit/1.out OR NOT EXISTS ${check}/files)
  fail("configure left no comparison in ${check}")
else()
  file(REMOVE_RECURSE ${kept})
  file(COPY ${check}/toolkit/ DESTINATION ${kept})
endif()
file(WRITE ${WORK}/toolkit-again [=[
#!/bin/sh
# The toolkit's moc as it answered before: its output to -o, its messages
# and its exit status, by the number moccompare.sh gives the output.
kept="$(dirname "$0")/toolkit-output"
out=
while [ $# -gt 0 ]; do
  if [ "$1" = -o ]; then out=$2; fi
  shift
done
number=$(basename "$out" .out)
if [ -f "$kept/$number.out" ]; then cp "$kept/$number.out" "$out"; fi
cat "$kept/$number.err" >&2
exit "$(cat "$kept/$number.status")"
]=])
file(CHMOD ${WORK}/toolkit-again PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
# The toolkit's folder of headers as the wrapper reads it.
file(STRINGS ${build}/moc-own-headers toolkit_line REGEX "^toolkit='")
string(REGEX REPLACE "^toolkit='(.*)'$" "\\1" toolkit_headers "${toolkit_line}")
string(REPLACE "'\\''" "'" toolkit_headers "${toolkit_headers}")
file(GLOB_RECURSE skeleton_files RELATIVE ${build}/moc-skeletons ${build}/moc-skeletons/*)
set(headers)
foreach(file ${skeleton_files})
  if(NOT file MATCHES "(^|/)\\.")
    list(APPEND headers ${toolkit_headers}/${file})
  endif()
endforeach()
if(NOT headers OR NOT EXISTS ${toolkit_headers}/QtCore/qobject.h)
  fail("no toolkit headers found from ${build}/moc-skeletons and ${toolkit_headers}")
endif()
# The sample header alone (the first of the list, as numbered there): the
# faults below are what only it asks about.
file(READ ${check}/files sampled)
string(REGEX MATCH "^[^\n]*" sample_file "${sampled}")
file(WRITE ${WORK}/sample-list "${sample_file}\n")

# The skeletons written by script, compared over the sample; differing:
# whether the sample header is to be named, and nothing else.
function(compare_prepared step script differing)
  execute_process(COMMAND awk -f ${script} ${toolkit_headers} ${build}/moc-skeletons ${headers}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    fail("the skeletons were not written")
  endif()
  execute_process(COMMAND sh ${SOURCE}/cmake/moccompare.sh 2 ${WORK}/toolkit-again ${build}/moc-own-headers
                          ${check} ${build}/moc-compare/arguments ${WORK}/sample-list
                  OUTPUT_VARIABLE named RESULT_VARIABLE result)
  string(STRIP "${named}" named)
  if(differing)
    set(expected "${sample_file}")
  else()
    set(expected "")
  endif()
  if(NOT result EQUAL 0 OR NOT named STREQUAL expected)
    fail("the comparison named \"${named}\", not \"${expected}\"")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
if(failures STREQUAL "")
  compare_prepared("real skeletons, prepared" ${real_script} FALSE)
  compare_prepared("skeletons without the classes' bases" ${baseless_script} TRUE)
  compare_prepared("skeletons without the classes declared as struct" ${structless_script} TRUE)
endif()

configure("real skeletons" ${real_script} TRUE "")
# The module list comes from what the fixture links: Qt5::Gui and its Qt5::Core.
set(step "module list")
if(NOT IS_DIRECTORY ${build}/moc-skeletons/QtGui OR EXISTS ${build}/moc-skeletons/QtWidgets)
  fail("skeletons of QtGui missing or of QtWidgets, which the fixture does not link, made")
endif()
# AUTOMOC runs the wrapper over the header naming the toolkit's interface.
set(step "AUTOMOC through the wrapper")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target interfaceuser_autogen
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
file(GLOB_RECURSE made_by_moc ${build}/interfaceuser_autogen/*/moc_interfaceuser.cpp)
if(NOT result EQUAL 0 OR NOT made_by_moc)
  fail("AUTOMOC failed: ${out}${err}")
endif()

# Every file the build gives moc, compared in full.
set(step "full comparison")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target tesk_moc_compare
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT out MATCHES "the same with the skeletons for all 1 files")
  fail("the full comparison did not pass: ${out}${err}")
endif()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the wrapper checks itself: all steps as expected")
