# Fails when two source files that compile together define the same name
# for themselves. The layers compile their files in batches (one compiler
# run includes several .cpp files one after the other) and so do the tests
# of a folder, so a helper that a file keeps to itself (an anonymous
# namespace, `static`, a test's own classes and functions) meets the
# helpers of the other files of its group. The check takes each group as a
# whole, not just the batch a file lands in today: a new file shifts every
# batch behind it, and no clash may appear in files nobody touched.
#
# A name a file keeps outside any namespace (anonymous namespace, static)
# is also checked against the namespaced helpers of the other files: where
# another file has name::x and this one a plain x, a call to x without its
# namespace in the other file compiles in the batch and quietly calls this
# file's x.
#
# The rule it enforces (README, "Adding a source file"): names a file keeps
# to itself live in a namespace named after the file, e.g.
#   namespace teskdb { ... }   in competition/teskdb.cpp,
# used as teskdb::name; no file-scope `using namespace` (it reaches into
# the files compiled after it).
#
# Run as: cmake -DROOT=<source dir> -DGROUPS=<file> [-DSTAMP=<file>] -P checknames.cmake
# The groups file holds one group per line: its name, then its files
# relative to ROOT, separated by blanks.
#
# Only lines that begin in the first column are read: the code is formatted
# so that every declaration at file or namespace level starts there and
# everything inside a function or class is indented.
cmake_minimum_required(VERSION 3.16)

if(NOT ROOT OR NOT GROUPS)
  message(FATAL_ERROR "checknames: ROOT and GROUPS must be given")
endif()

# The names file `src` defines at file or namespace level (a named
# namespace's names carry its name in front), each once.
function(tesk_file_level_names src out)
  file(READ ${ROOT}/${src} text)
  # List separators and brackets would split or join the lines below.
  string(REPLACE ";" "@SEMI@" text "${text}")
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  string(REPLACE "\\" "/" text "${text}")
  string(REGEX MATCHALL "\n[A-Za-z_{}][^\n]*" lines "\n${text}")
  set(names)
  # One entry per open brace at the first column: "-" for a block (class,
  # function, initializer), "" for the anonymous namespace, "name::" for a
  # named one.
  set(stack)
  set(problems)
  set(enum_prefixes)
  foreach(line IN LISTS lines)
    string(SUBSTRING "${line}" 1 -1 line)
    string(REGEX REPLACE "//.*$" "" line "${line}")
    string(STRIP "${line}" line)
    if(line MATCHES "^}")
      list(LENGTH stack depth)
      if(depth GREATER 0)
        list(REMOVE_AT stack -1)
      endif()
      continue()
    endif()
    set(opens FALSE)
    if(line MATCHES "{$")
      set(opens TRUE)
    endif()
    if(line MATCHES "^namespace *{")
      list(APPEND stack "<anon>")
      continue()
    elseif(line MATCHES "^namespace +([A-Za-z_0-9:]+) *{")
      list(APPEND stack "${CMAKE_MATCH_1}::")
      continue()
    endif()
    # Inside a block nothing is at file level.
    set(prefix "")
    set(in_block FALSE)
    set(in_anonymous FALSE)
    foreach(entry IN LISTS stack)
      if(entry STREQUAL "-")
        set(in_block TRUE)
      elseif(entry STREQUAL "<anon>")
        set(in_anonymous TRUE)
      else()
        string(APPEND prefix "${entry}")
      endif()
    endforeach()
    if(opens)
      list(APPEND stack "-")
    endif()
    if(in_block OR line STREQUAL "{")
      continue()
    endif()
    if(line MATCHES "^using +namespace")
      string(REPLACE "@SEMI@" "" line "${line}")
      list(APPEND problems "${src}: `${line}` at file level reaches into the files compiled after it")
      continue()
    endif()
    if(line MATCHES "^(template|extern|public|private|protected|friend|Q_|typename|return)")
      continue()
    endif()
    set(name "")
    # A type or alias keeps even an all-capital name (`using F = ...`); the
    # declarator of anything else in capitals is a macro's.
    set(declared_type FALSE)
    # A function or variable of the program with external linkage is
    # declared in a header and defined once (or is an overload of such a
    # function): only what a layer file keeps to itself can meet its like.
    set(own ${in_anonymous})
    get_filename_component(file_namespace "${src}" NAME_WE)
    if(src MATCHES "^tests/" OR line MATCHES "^static " OR prefix STREQUAL "${file_namespace}::")
      set(own TRUE)
    elseif(line MATCHES "^(const|constexpr) " AND NOT line MATCHES "^[^=({]*[A-Za-z_0-9>] *\\(")
      # A constant at namespace scope is the file's own; a function
      # returning a constant type is not.
      set(own TRUE)
    endif()
    # The values of an unscoped enumeration are read below, in the same
    # order; they belong to the namespace the enumeration stands in.
    if(line MATCHES "^enum( |$)" AND NOT line MATCHES "^enum +(class|struct) "
       AND (line MATCHES "{" OR NOT line MATCHES "@SEMI@$"))
      list(APPEND enum_prefixes "${prefix}-")
    endif()
    if(line MATCHES "^(struct|class|union|enum( +class| +struct)?) +([A-Za-z_][A-Za-z_0-9]*)")
      set(type_name "${CMAKE_MATCH_3}")
      set(declared_type TRUE)
      # A forward declaration defines nothing.
      if(NOT line MATCHES "@SEMI@$" OR line MATCHES "{")
        set(name "${type_name}")
      endif()
    elseif(line MATCHES "^using +([A-Za-z_][A-Za-z_0-9]*) *=")
      set(name "${CMAKE_MATCH_1}")
      set(declared_type TRUE)
    elseif(line MATCHES "^typedef .*[^A-Za-z_0-9]([A-Za-z_][A-Za-z_0-9]*) *@SEMI@$")
      set(name "${CMAKE_MATCH_1}")
      set(declared_type TRUE)
    elseif(own)
      # The declarator: the last name before "(", "=", "{" or the end.
      # Template arguments first: their commas are not the declarator's.
      set(head "${line}")
      foreach(round 1 2 3)
        string(REGEX REPLACE "<[^<>]*>" "" head "${head}")
      endforeach()
      string(REGEX REPLACE "([({=,]|@SEMI@).*$" "" head "${head}")
      string(STRIP "${head}" head)
      if(head MATCHES "(^|[^A-Za-z_0-9:])([A-Za-z_][A-Za-z_0-9]*)$")
        set(name "${CMAKE_MATCH_2}")
      endif()
    endif()
    # Members defined outside their class, the program's start, operators
    # and macros are not the file's own names.
    if(name STREQUAL "" OR name STREQUAL "main" OR name MATCHES "^operator"
       OR (name MATCHES "^[A-Z_0-9]+$" AND NOT declared_type)
       OR name MATCHES "^(const|static|inline|constexpr|void)$")
      continue()
    endif()
    list(APPEND names "${prefix}${name}")
  endforeach()
  # The values of an unscoped enumeration at the first column are names of
  # the file as well.
  string(REGEX MATCHALL "\nenum( +[A-Za-z_][A-Za-z_0-9]*)? *(: *[A-Za-z_0-9: ]+)?\n?{[^}]*}" enums "\n${text}")
  foreach(enum IN LISTS enums)
    set(enum_prefix "")
    if(enum_prefixes)
      list(POP_FRONT enum_prefixes enum_prefix)
      string(REGEX REPLACE "-$" "" enum_prefix "${enum_prefix}")
    endif()
    string(REGEX REPLACE "^[^{]*{" "" values "${enum}")
    string(REGEX REPLACE "//[^\n]*" "" values "${values}")
    string(REGEX MATCHALL "(^|,)[ \t\n]*[A-Za-z_][A-Za-z_0-9]*" values "${values}")
    foreach(value IN LISTS values)
      string(REGEX MATCH "[A-Za-z_][A-Za-z_0-9]*$" value "${value}")
      list(APPEND names "${enum_prefix}${value}")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
  set(${out}_problems "${problems}" PARENT_SCOPE)
endfunction()

file(STRINGS ${GROUPS} group_lines)
set(errors "")
foreach(group_line IN LISTS group_lines)
  string(REPLACE " " ";" group "${group_line}")
  list(POP_FRONT group group_name)
  set(seen_names)
  foreach(src IN LISTS group)
    tesk_file_level_names(${src} names)
    foreach(problem IN LISTS names_problems)
      string(APPEND errors "  ${problem}\n")
    endforeach()
    foreach(name IN LISTS names)
      string(MAKE_C_IDENTIFIER "${name}" key)
      if(DEFINED owner_${key})
        string(APPEND errors "  `${name}` is defined by ${owner_${key}} and by ${src} (${group_name})\n")
      else()
        set(owner_${key} ${src})
        list(APPEND seen_names ${key})
      endif()
      # By its last part: a name outside any namespace of one file is what
      # an unqualified call in another file reaches, even where that file
      # has a namespaced helper of the same name and meant to call it.
      string(REGEX REPLACE "^.*::" "" base "${name}")
      string(MAKE_C_IDENTIFIER "${base}" base_key)
      if(name MATCHES "::")
        list(APPEND namespaced_${base_key} "${src}|${name}")
      else()
        set(plain_${base_key} ${src})
      endif()
      list(APPEND seen_bases ${base_key})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES seen_bases)
  foreach(base_key IN LISTS seen_bases)
    if(DEFINED plain_${base_key})
      foreach(entry IN LISTS namespaced_${base_key})
        string(FIND "${entry}" "|" bar)
        string(SUBSTRING "${entry}" 0 ${bar} other)
        math(EXPR bar "${bar} + 1")
        string(SUBSTRING "${entry}" ${bar} -1 qualified)
        if(NOT other STREQUAL plain_${base_key})
          string(REGEX REPLACE "^.*::" "" base "${qualified}")
          string(APPEND errors "  `${base}` of ${plain_${base_key}} stands outside a namespace; "
            "${other} has `${qualified}`, and a call there without `::` would reach the other file's (${group_name})\n")
        endif()
      endforeach()
    endif()
    unset(plain_${base_key})
    unset(namespaced_${base_key})
  endforeach()
  set(seen_bases)
  foreach(key IN LISTS seen_names)
    unset(owner_${key})
  endforeach()
  set(seen_names)
endforeach()

if(errors)
  message(FATAL_ERROR "Names a file keeps to itself meet in one compiler run:\n${errors}\n"
    "  The files of a layer, and the tests of a folder and layer, compile several to a\n"
    "  compiler run, so no two of them may define the same name for themselves,\n"
    "  and a name outside a namespace must not share its last part with another\n"
    "  file's namespaced helper (a call without `::` would reach the wrong one).\n"
    "  Rule: a file's own helpers live in a namespace named after the file, e.g.\n"
    "  namespace teskdb { ... } in competition/teskdb.cpp, used as teskdb::name,\n"
    "  and no file uses `using namespace` at file level (README, \"Adding a source file\").\n")
endif()
if(STAMP)
  file(WRITE ${STAMP} "")
endif()
