# The moc wrapper checks itself (cmake/mocskeletons.cmake), shown on the
# fixture project: with the real skeleton script the wrapper's output is the
# toolkit's moc's, the build calls the wrapper, the interface user builds
# through it and the full comparison (target tesk_moc_compare) finds no
# difference; with a script that leaves out the declared interfaces, or
# the bases of the classes (the skeletons made wrong on purpose), the
# sample's comparison finds the difference, configure says so, naming the
# file, and the build calls the toolkit's moc, on every configure until the
# skeletons are made anew.
# Arguments: -DSOURCE=<checkout> -DWORK=<an empty folder of the test>
# -DGENERATOR=<the build's generator>.
cmake_minimum_required(VERSION 3.19)

set(fixture ${SOURCE}/tests/harness/mocfixture)
set(build ${WORK}/build)
set(real_script ${SOURCE}/cmake/mocskeletons.awk)
set(broken_script ${WORK}/without-interfaces.awk)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

file(READ ${real_script} script)
string(REGEX REPLACE "\n[^\n]*Q_DECLARE_INTERFACE[^\n]*" "" broken "${script}")
if(broken STREQUAL script)
  message(FATAL_ERROR "${real_script} keeps no Q_DECLARE_INTERFACE")
endif()
file(WRITE ${broken_script} "${broken}")
set(baseless_script ${WORK}/without-bases.awk)
string(REGEX REPLACE "print kind [^\n]*" "kind = kind" baseless "${script}")
if(baseless STREQUAL script)
  message(FATAL_ERROR "${real_script} keeps no class's bases")
endif()
file(WRITE ${baseless_script} "${baseless}")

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

configure("real skeletons" ${real_script} TRUE "")
# The module list comes from what the fixture links: Qt5::Gui and its Qt5::Core.
set(step "module list")
if(NOT IS_DIRECTORY ${build}/moc-skeletons/QtGui OR EXISTS ${build}/moc-skeletons/QtWidgets)
  fail("skeletons of QtGui missing or of QtWidgets, which the fixture does not link, made")
endif()
# The header naming the toolkit's interface builds through the wrapper.
set(step "build through the wrapper")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build}
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  fail("the build failed: ${out}${err}")
endif()

# Every file the build gives moc, compared in full.
set(step "full comparison")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${build} --target tesk_moc_compare
                OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT out MATCHES "the same with the skeletons for all 1 files")
  fail("the full comparison did not pass: ${out}${err}")
endif()

set(toolkit_sample ${build}/moc-check/toolkitsample.h)
configure("skeletons without interfaces" ${broken_script} TRUE ${fixture}/interfaceuser.h)
configure("configured again" ${broken_script} FALSE ${fixture}/interfaceuser.h)
configure("skeletons without the classes' bases" ${baseless_script} TRUE ${toolkit_sample})
configure("real skeletons again" ${real_script} TRUE "")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
message(STATUS "the wrapper checks itself: all steps as expected")
