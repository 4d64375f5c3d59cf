# AUTOMOC's moc through the wrapper (cmake/mocownheaders.sh.in) that reads
# skeletons of the toolkit's headers (cmake/mocskeletons.awk), but only
# where the wrapper has shown that its output is the toolkit's moc's.
#
# tesk_moc_skeletons(SCRIPT <awk script> SAMPLE_SCRIPT <awk script> JOBS <n>),
# called once all targets are defined (at the end of the top-level
# CMakeLists.txt):
# - the toolkit's modules are those whose include folders the targets with
#   AUTOMOC see, through what they link or name themselves;
# - the skeletons of those modules' headers are written again only when the
#   toolkit (its version, moc or a module's folder), the module list, the
#   trick itself (its scripts) or the list of sampled files changed: moc's
#   dependency files name the skeletons, and new ones run every moc;
# - when they are written, the toolkit's moc and the wrapper run over a
#   sample (the same arguments for both, the union of the targets' include
#   folders and definitions), n at a time, and their output, messages and
#   exit status are compared. The sample is what the skeletons stand in
#   for: a header (cmake/mocsample.awk) asking about every class, namespace,
#   meta type and interface the modules' headers name, and the project's
#   files that ask moc more than their classes' own signals and slots
#   (properties, enums, interfaces). Running the toolkit's moc over every
#   file of the project would cost about as much as the wrapper saves; that
#   comparison is the target tesk_moc_compare. Only if all are the same
#   does the build call the wrapper; otherwise it calls the toolkit's moc,
#   and every configure says why, until the skeletons are made anew.

set(TESK_MOC_SKELETONS_MODULE ${CMAKE_CURRENT_LIST_FILE})

# Every target name reachable from target through what it links, target
# included, into the global property TESK_MOC_REACHED.
function(tesk_moc_reach target)
  get_property(reached GLOBAL PROPERTY TESK_MOC_REACHED)
  if(target IN_LIST reached)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY TESK_MOC_REACHED ${target})
  get_target_property(imported ${target} IMPORTED)
  set(links)
  if(NOT imported)
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND links ${own})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND links ${interface})
  endif()
  foreach(link ${links})
    # A static library's links reach its users as $<LINK_ONLY:...>.
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
    if(NOT link MATCHES "\\$<" AND TARGET ${link})
      tesk_moc_reach(${link})
    endif()
  endforeach()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/targetsbelow.cmake)

# The plain values of a list property of target (generator expressions
# left out) appended to out.
function(tesk_moc_append_property out target property)
  get_target_property(values ${target} ${property})
  set(all ${${out}})
  if(values)
    foreach(value ${values})
      if(NOT value MATCHES "\\$<")
        string(REGEX REPLACE "(.)/+$" "\\1" value "${value}")
        list(APPEND all "${value}")
      endif()
    endforeach()
  endif()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(tesk_moc_skeletons)
  cmake_parse_arguments(M "" "SCRIPT;SAMPLE_SCRIPT;JOBS" "" ${ARGN})
  # What a project's file may ask moc beyond its classes' own declarations.
  set(sample_constructs
      "Q_GADGET|Q_NAMESPACE|Q_PROPERTY|Q_ENUM|Q_FLAG|Q_INTERFACES|Q_DECLARE_INTERFACE|Q_PLUGIN_METADATA")
  get_target_property(toolkit_moc Qt5::moc IMPORTED_LOCATION)
  set(skeletons ${CMAKE_BINARY_DIR}/moc-skeletons)
  set(wrapper ${CMAKE_BINARY_DIR}/moc-own-headers)
  get_filename_component(trick_dir ${TESK_MOC_SKELETONS_MODULE} DIRECTORY)

  # The targets that run moc, and all they link.
  tesk_targets_below(${CMAKE_SOURCE_DIR} targets)
  set(moc_targets)
  set_property(GLOBAL PROPERTY TESK_MOC_REACHED "")
  foreach(target ${targets})
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(type ${target} TYPE)
    if(automoc AND NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT type STREQUAL "UTILITY")
      list(APPEND moc_targets ${target})
      tesk_moc_reach(${target})
    endif()
  endforeach()
  get_property(reached GLOBAL PROPERTY TESK_MOC_REACHED)

  # The folders and definitions moc sees in any of them.
  set(includes)
  set(definitions)
  foreach(target ${reached})
    tesk_moc_append_property(includes ${target} INTERFACE_INCLUDE_DIRECTORIES)
    tesk_moc_append_property(definitions ${target} INTERFACE_COMPILE_DEFINITIONS)
    get_target_property(imported ${target} IMPORTED)
    if(NOT imported)
      tesk_moc_append_property(includes ${target} INCLUDE_DIRECTORIES)
      tesk_moc_append_property(definitions ${target} COMPILE_DEFINITIONS)
    endif()
  endforeach()
  list(REMOVE_DUPLICATES includes)
  list(REMOVE_DUPLICATES definitions)

  # The toolkit's include folder holds QtCore; its modules are the folders
  # right below it that the targets see (with their private folders).
  set(toolkit_headers "")
  foreach(dir ${includes})
    # The first: the private folders end in QtCore as well.
    if(dir MATCHES "/QtCore$")
      get_filename_component(toolkit_headers ${dir} DIRECTORY)
      break()
    endif()
  endforeach()
  if(toolkit_headers STREQUAL "")
    message(FATAL_ERROR "No target sees the toolkit's QtCore folder: no skeletons for moc")
  endif()
  set(modules)
  foreach(dir ${includes})
    string(FIND "${dir}/" "${toolkit_headers}/" at)
    if(at EQUAL 0 AND NOT dir STREQUAL toolkit_headers)
      file(RELATIVE_PATH below ${toolkit_headers} ${dir})
      string(REGEX REPLACE "/.*" "" module "${below}")
      list(APPEND modules ${module})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES modules)
  list(SORT modules)

  # The wrapper names its folders in single quotes.
  set(TESK_TOOLKIT_MOC ${toolkit_moc})
  set(TESK_MOC_TOOLKIT_HEADERS ${toolkit_headers})
  set(TESK_MOC_SKELETON_HEADERS ${skeletons})
  foreach(var TESK_TOOLKIT_MOC TESK_MOC_TOOLKIT_HEADERS TESK_MOC_SKELETON_HEADERS
              CMAKE_SOURCE_DIR CMAKE_BINARY_DIR)
    string(REPLACE "'" "'\\''" ${var}_QUOTED "${${var}}")
  endforeach()
  configure_file(${trick_dir}/mocownheaders.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

  # The files AUTOMOC gives moc: the project's sources and headers of the
  # targets with one of its macros. All of them for the full comparison
  # (target tesk_moc_compare); at configure time those that ask moc for
  # more than a class's own declarations.
  set(files)
  foreach(target ${moc_targets})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    foreach(source ${sources})
      if(NOT source MATCHES "\\$<" AND source MATCHES "\\.(h|hpp|hh|hxx|cpp|cc|cxx)$")
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
        # The project's own, not what the build generates.
        string(FIND "${source}" "${CMAKE_SOURCE_DIR}/" at)
        string(FIND "${source}" "${CMAKE_BINARY_DIR}/" generated_at)
        if(at EQUAL 0 AND NOT generated_at EQUAL 0 AND EXISTS ${source})
          list(APPEND files ${source})
        endif()
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES files)
  set(all_listed "")
  set(all_count 0)
  set(sampled "")
  foreach(file ${files})
    file(STRINGS ${file} found REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
    if(found)
      string(APPEND all_listed "${file}\n")
      math(EXPR all_count "${all_count} + 1")
      file(STRINGS ${file} asks REGEX "${sample_constructs}" LIMIT_COUNT 1)
      if(asks)
        list(APPEND sampled ${file})
      endif()
    endif()
  endforeach()

  # moc's arguments as AUTOMOC gives them, for both: the compiler's own
  # definitions first, then the folders (the compiler's own last). They and
  # the list of all files stay for the full comparison.
  set(compare ${CMAKE_BINARY_DIR}/moc-compare)
  file(MAKE_DIRECTORY ${compare})
  set(arguments "")
  if(CMAKE_CXX_COMPILER_PREDEFINES_COMMAND)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER_PREDEFINES_COMMAND}
                    OUTPUT_FILE ${compare}/predefs.h RESULT_VARIABLE predefs_result)
    if(predefs_result EQUAL 0)
      string(APPEND arguments "--include\n${compare}/predefs.h\n")
    endif()
  endif()
  foreach(definition ${definitions})
    string(APPEND arguments "-D${definition}\n")
  endforeach()
  set(own_includes ${includes})
  list(REMOVE_ITEM own_includes ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
  foreach(dir ${own_includes} ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
    string(APPEND arguments "-I${dir}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${compare}/arguments CONTENT "${arguments}" @ONLY)
  file(CONFIGURE OUTPUT ${compare}/files CONTENT "${all_listed}" @ONLY)
  # The full comparison, on demand: every file as above; fails on a
  # difference, with the differing files named.
  add_custom_target(tesk_moc_compare
    COMMAND sh -c "differing=$(sh \"$1\" \"$2\" \"$3\" \"$4\" \"$5\" \"$6\" \"$7\") || exit 1; if [ -n \"$differing\" ]; then echo \"moc's output differs with the skeletons for:\"; echo \"$differing\"; exit 1; fi; echo \"moc's output the same with the skeletons for all ${all_count} files\""
            compare ${trick_dir}/moccompare.sh ${M_JOBS} ${toolkit_moc} ${wrapper}
            ${compare}/work ${compare}/arguments ${compare}/files
    COMMENT "Comparing the wrapper's moc output with the toolkit's moc's over every file"
    VERBATIM)

  # A package update of the same version replaces the files of a module's
  # folder (written beside, then renamed), which changes its time stamp.
  file(TIMESTAMP ${toolkit_moc} moc_time "%s" UTC)
  set(stamp "Qt ${Qt5Core_VERSION} in ${toolkit_headers}, moc ${toolkit_moc} of ${moc_time}, modules")
  foreach(module ${modules})
    file(TIMESTAMP ${toolkit_headers}/${module} module_time "%s" UTC)
    string(APPEND stamp " ${module} of ${module_time}")
  endforeach()
  foreach(part ${M_SCRIPT} ${M_SAMPLE_SCRIPT} ${trick_dir}/mocownheaders.sh.in ${trick_dir}/moccompare.sh
               ${TESK_MOC_SKELETONS_MODULE})
    file(SHA256 ${part} digest)
    string(APPEND stamp ", ${digest}")
  endforeach()
  # A file newly asking moc more is checked at once.
  string(APPEND stamp ", sample ${sampled}")
  set(stamp_file ${skeletons}/.made-from)
  set(verdict_file ${skeletons}/.verdict)
  set(stamped "")
  if(EXISTS ${stamp_file} AND EXISTS ${verdict_file})
    file(READ ${stamp_file} stamped)
  endif()
  if(NOT stamped STREQUAL stamp)
    string(TIMESTAMP started "%s%f")
    file(REMOVE_RECURSE ${skeletons})
    set(headers)
    foreach(module ${modules})
      file(GLOB_RECURSE module_headers LIST_DIRECTORIES true
           RELATIVE ${toolkit_headers} ${toolkit_headers}/${module}/*)
      foreach(header ${module_headers})
        if(IS_DIRECTORY ${toolkit_headers}/${header})
          file(MAKE_DIRECTORY ${skeletons}/${header})
        else()
          list(APPEND headers ${toolkit_headers}/${header})
        endif()
      endforeach()
      file(MAKE_DIRECTORY ${skeletons}/${module})
    endforeach()
    execute_process(COMMAND awk -f ${M_SCRIPT} ${toolkit_headers} ${skeletons} ${headers}
                    RESULT_VARIABLE awk_result)
    if(NOT awk_result EQUAL 0)
      message(FATAL_ERROR "The skeletons of the toolkit's headers for moc could not be written")
    endif()

    set(work ${CMAKE_BINARY_DIR}/moc-check)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work})
    # The sample: a header asking moc everything it can learn from the
    # modules' headers (cmake/mocsample.awk), and the project's files that
    # ask more than their classes' declarations.
    set(module_includes "")
    foreach(module ${modules})
      if(EXISTS ${toolkit_headers}/${module}/${module})
        string(APPEND module_includes "${module}/${module} ")
      endif()
    endforeach()
    execute_process(COMMAND awk -f ${M_SAMPLE_SCRIPT} ${module_includes} ${headers}
                    OUTPUT_FILE ${work}/toolkitsample.h RESULT_VARIABLE sample_result)
    if(NOT sample_result EQUAL 0)
      message(FATAL_ERROR "The sample of the toolkit's headers for moc could not be written")
    endif()
    set(listed "${work}/toolkitsample.h\n")
    set(count 1)
    foreach(file ${sampled})
      string(APPEND listed "${file}\n")
      math(EXPR count "${count} + 1")
    endforeach()
    file(WRITE ${work}/files "${listed}")
    execute_process(COMMAND sh ${trick_dir}/moccompare.sh ${M_JOBS} ${toolkit_moc} ${wrapper}
                            ${work} ${compare}/arguments ${work}/files
                    OUTPUT_VARIABLE differing RESULT_VARIABLE compare_result)
    if(NOT compare_result EQUAL 0)
      set(differing "(the comparison itself failed: ${compare_result})\n")
    endif()
    string(TIMESTAMP ended "%s%f")
    math(EXPR taken "(${ended} - ${started}) / 1000")
    if(differing STREQUAL "")
      # What the build compiles is the output kept by moc itself.
      file(REMOVE_RECURSE ${work})
    endif()
    file(WRITE ${verdict_file} "${differing}")
    file(WRITE ${stamp_file} "${stamp}")
    string(JOIN ", " module_names ${modules})
    math(EXPR own "${count} - 1")
    message(STATUS "moc's skeletons made for ${module_names} and compared with the toolkit's moc "
                   "over a sample of the modules' headers and ${own} of the project's ${all_count} "
                   "files in ${taken} ms (${M_JOBS} moc runs at a time; all of them: target "
                   "tesk_moc_compare)")
  endif()

  file(READ ${verdict_file} differing)
  if(differing STREQUAL "")
    set_target_properties(Qt5::moc PROPERTIES IMPORTED_LOCATION ${wrapper})
  else()
    string(STRIP "${differing}" differing)
    string(REPLACE "\n" "\n  " differing "${differing}")
    message(WARNING "The build calls the toolkit's moc (${toolkit_moc}), not the wrapper: with "
                    "the skeletons written by ${M_SCRIPT} the wrapper's output differed from the "
                    "toolkit's moc's for\n  ${differing}\nBoth outputs are in "
                    "${CMAKE_BINARY_DIR}/moc-check. The skeletons are made and checked again when "
                    "the toolkit, its modules, the scripts or the sampled files change.")
  endif()
endfunction()
