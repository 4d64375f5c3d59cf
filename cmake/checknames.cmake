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
# How a file is read, whatever its layout: comments, literals and
# preprocessor lines go first; then every block that is not a namespace
# shrinks to a mark, innermost first, so that what is left is the
# declarations at namespace level, each ending at its `;` or at a function's
# body. A name counts where the compiler would refuse a second definition of
# it in the same unit: types, aliases (unless both name the same type),
# values of unscoped enumerations, variables, and the definitions of
# functions a file keeps to itself (static, inline, constexpr, in an
# anonymous namespace or the file's own, any function of a test); beyond
# the compiler, two such functions of one name are named even with
# different parameters (a call could reach the other file's). A shape it
# cannot read (a name a macro declares, a function pointer, a variable
# initialised in parentheses without a literal in them, a raw string with
# a delimiter) gives no name: the compiler names that clash in the batch.
cmake_minimum_required(VERSION 3.16)

if(NOT ROOT OR NOT GROUPS)
  message(FATAL_ERROR "checknames: ROOT and GROUPS must be given")
endif()

# Marks in the text that is read (none of these characters is left in code
# once literals, comments and preprocessor lines are gone):
#   @S@  a `;`        @B@  a block       @V<values>@  an enumeration's block
#   @N<name>@ / @N@   the opening of a named / anonymous namespace
#   @E@  the opening of an `extern "C"` block
#   % a (...) group holding a literal, # any other, ` a <...> group,
#   $ a [...] group
#   @P@  separates the parts of a declaration entry

# The declarations at namespace level of file `src`, as entries
# "<namespace prefix>@P@<1 in an anonymous namespace, else 0>@P@<text>",
# a function's definition ending in @B@, and the aliases' types as written
# (alias_<name>). Empty where the blocks of the file do not pair up (a brace
# inside #if branches, say).
macro(tesk_read_declarations src)
  file(READ "${ROOT}/${src}" text)
  # Characters on which CMake's lists split or group.
  string(REPLACE ";" "@S@" text "${text}")
  string(REPLACE "[" "`L" text "${text}")
  string(REPLACE "]" "`J" text "${text}")
  # Literals and comments in the order the compiler meets them: a quote in
  # a comment opens nothing, a // inside a string is no comment, a digit
  # separator (10'000) opens no character literal. A raw string ends at
  # `)"`; one with a delimiter of its own is not read.
  string(REGEX MATCHALL
    "[^\"'/R]+|R\"\\([^)]*\\)+([^)\"][^)]*\\)+)*\"|R\"[^(\" \n]+\\(|\"[^\"\\\\\n]*(\\\\.[^\"\\\\\n]*)*\"|'[0-9][0-9A-Fa-f']*|'[^'\\\\\n]*(\\\\.[^'\\\\\n]*)*'|//[^\n]*|/\\*[^*]*\\*+([^*/][^*]*\\*+)*/|."
    pieces "${text}")
  set(readable TRUE)
  string(FIND "${text}" "R\"" raw)
  if(raw GREATER -1 AND pieces MATCHES "(^|;)R\"[^(]")
    set(readable FALSE)
  endif()
  list(TRANSFORM pieces REPLACE "^/[/*].*$" " ")
  list(TRANSFORM pieces REPLACE "^R?[\"'].+$" " 0 ")
  list(JOIN pieces "" code)
  string(REPLACE "\\\n" " " code "\n${code}")
  string(REGEX REPLACE "\n[ \t]*#[^\n]*" "\n" code "${code}")
  # Attributes go; brackets (arrays, lambda captures) become $.
  string(REGEX REPLACE "`L`L[^`]*`J`J" " " code "${code}")
  foreach(round 1 2)
    string(REGEX REPLACE "`L[^`]*`J" "$" code "${code}")
  endforeach()
  string(REGEX REPLACE "`[LJ]" " " code "${code}")
  # An operator's name holds characters that would read as brackets.
  string(REGEX REPLACE "operator[ \t\r\n]*\\([ \t\r\n]*\\)" "operator_" code "${code}")
  string(REGEX REPLACE "operator[ \t\r\n]*[^A-Za-z_0-9( \t\r\n]+" "operator_" code "${code}")
  string(REGEX REPLACE "enum([ \t\r\n][^{}@]*|){([^{}]*)}" "enum\\1@V\\2@" code "${code}")
  string(REGEX REPLACE "namespace[ \t\r\n]+([A-Za-z_][A-Za-z_0-9:]*)[ \t\r\n]*{" "@N\\1@" code "${code}")
  string(REGEX REPLACE "namespace[ \t\r\n]*{" "@N@" code "${code}")
  string(REGEX REPLACE "extern[ \t\r\n]+0[ \t\r\n]*{" "@E@" code "${code}")
  while(readable AND code MATCHES "{")
    string(REGEX REPLACE "{[^{}]*}" "@B@" reduced "${code}")
    if(reduced STREQUAL code)
      set(readable FALSE)
    endif()
    set(code "${reduced}")
  endwhile()
  string(REGEX REPLACE "[ \t\r\n]+" " " code "${code}")
  # What is left stands at namespace level. The type an alias names, as
  # written: two aliases of the same type are no clash.
  string(REGEX MATCHALL "[^A-Za-z_0-9]using [A-Za-z_][A-Za-z_0-9]* ?=[^@]*" aliases "${code}")
  foreach(alias IN LISTS aliases)
    string(REGEX MATCH "using ([A-Za-z_0-9]*) ?= ?(.*)$" alias "${alias}")
    string(STRIP "${CMAKE_MATCH_2}" alias_${CMAKE_MATCH_1})
  endforeach()
  # (...) groups become single marks, innermost first: % where they hold a
  # literal or such a group (the arguments of a variable's initializer), #
  # else (a function's parameters); then <...> groups, none reaching over
  # a declaration's end.
  while(code MATCHES "\\(")
    string(REGEX REPLACE "\\(([^()]*[^()A-Za-z_0-9]|)[0-9][^()]*\\)|\\([^()]*%[^()]*\\)" "%" reduced "${code}")
    if(reduced STREQUAL code)
      string(REGEX REPLACE "\\([^()]*\\)" "#" reduced "${code}")
      if(reduced STREQUAL code)
        break()
      endif()
    endif()
    set(code "${reduced}")
  endwhile()
  while(TRUE)
    string(REGEX REPLACE "<[^<>@]*>" "`" reduced "${code}")
    if(reduced STREQUAL code)
      break()
    endif()
    set(code "${reduced}")
  endwhile()
  # A macro call in front of a declaration (Q_DECLARE_METATYPE(T) needs no
  # `;`) declares nothing the check reads.
  string(REGEX REPLACE "(^|[@}]) ?([A-Z][A-Z0-9_]* ?[#%]|[A-Z][A-Z0-9]*_[A-Z0-9_]* )" "\\1 " code "${code}")

  string(REGEX MATCHALL "@N[^@]*@|@[BES]@|@V[^@]*@|}|[^@}]+" tokens "${code}")
  set(decls)
  # One entry per open namespace: its name with "::", <anonymous>, or "-"
  # for an extern "C" block.
  set(stack)
  set(prefix "")
  set(anonymous 0)
  set(head "")
  foreach(token IN LISTS tokens)
    if(token STREQUAL "@S@")
      list(APPEND decls "${prefix}@P@${anonymous}@P@${head}")
      set(head "")
    elseif(token STREQUAL "@B@")
      if(head MATCHES "^ ?$")
        # The body behind a constructor's braced member initializer.
      elseif(head MATCHES "[#%]" AND NOT head MATCHES "="
             AND NOT head MATCHES "^ ?([a-z_]+ )*(struct|class|union) ")
        # A function's body ends its definition; a class's, an
        # initializer's or a lambda's is followed by more up to the `;`.
        # A qualified name (a member, a function declared in its namespace)
        # names nothing new.
        if(NOT head MATCHES ":: ?~?[A-Za-z_0-9]+ ?[#%]")
          list(APPEND decls "${prefix}@P@${anonymous}@P@${head}@B@")
        endif()
        set(head "")
      else()
        string(APPEND head "@B@")
      endif()
    elseif(token MATCHES "^@[NE]" OR token STREQUAL "}")
      if(token STREQUAL "@E@")
        list(APPEND stack "-")
      elseif(token MATCHES "^@N(.+)@$")
        list(APPEND stack "${CMAKE_MATCH_1}::")
      elseif(token STREQUAL "@N@")
        list(APPEND stack "<anonymous>")
      elseif(stack)
        list(REMOVE_AT stack -1)
      else()
        set(readable FALSE)
        break()
      endif()
      set(prefix "")
      set(anonymous 0)
      foreach(entry IN LISTS stack)
        if(entry STREQUAL "<anonymous>")
          set(anonymous 1)
        elseif(NOT entry STREQUAL "-")
          string(APPEND prefix "${entry}")
        endif()
      endforeach()
      set(head "")
    else()
      string(APPEND head "${token}")
    endif()
  endforeach()
  if(NOT readable)
    set(decls)
  endif()
endmacro()

# The names file `src` defines at namespace level (a named namespace's
# names carry its name in front), each once; an alias as "name=type".
# `<out>_problems` holds what breaks the rule by itself.
function(tesk_file_level_names src out)
  tesk_read_declarations(${src})
  get_filename_component(file_namespace "${src}" NAME_WE)
  set(names)
  set(problems)
  set(word "[A-Za-z_][A-Za-z_0-9]*")
  foreach(decl IN LISTS decls)
    string(REGEX MATCH "^([^@]*)@P@([01])@P@ *(.*)$" parts "${decl}")
    set(prefix "${CMAKE_MATCH_1}")
    set(anonymous ${CMAKE_MATCH_2})
    set(text "${CMAKE_MATCH_3}")
    set(is_alias FALSE)
    # A template is read as what it declares; an explicit instantiation
    # declares nothing of the file's own.
    if(text MATCHES "^template ?` ?(.*)$")
      set(text "${CMAKE_MATCH_1}")
    endif()
    if(text MATCHES "^using namespace ")
      string(STRIP "${text}" text)
      list(APPEND problems "${src}: `${text}` at file level reaches into the files compiled after it")
      continue()
    elseif(text MATCHES "^using (${word}) ?=")
      list(APPEND names "${prefix}${CMAKE_MATCH_1}=${alias_${CMAKE_MATCH_1}}")
      continue()
    elseif(text MATCHES "^(template|using|extern|friend|static_assert|namespace|asm)( |[#%]|$)"
           OR text MATCHES "^ ?$" OR text MATCHES "(^|[^A-Za-z_0-9])operator")
      continue()
    endif()
    if(text MATCHES "^typedef (.*)$")
      set(text "${CMAKE_MATCH_1}")
      set(is_alias TRUE)
    endif()
    if(text MATCHES "^(([a-z_]+ )*)(struct|class|union|enum)( class| struct)?( (.*)|)$")
      # A class or enumeration: its name if it has a body (a forward
      # declaration defines nothing), the values of an unscoped
      # enumeration, and what the declaration names behind the body.
      set(key "${CMAKE_MATCH_3}")
      set(scoped "${CMAKE_MATCH_4}")
      set(rest "${CMAKE_MATCH_6}")
      # No body: a forward declaration; (...) before the body: a function
      # returning such a type.
      if(NOT rest MATCHES "^[^@#%]*(@B@|@V([^@]*)@)(.*)$")
        continue()
      endif()
      set(values "${CMAKE_MATCH_2}")
      set(trailing "${CMAKE_MATCH_3}")
      if(rest MATCHES "^(${word})( ?::)?")
        set(name "${CMAKE_MATCH_1}")
        if(CMAKE_MATCH_2)
          # A nested class of a class declared elsewhere.
          continue()
        endif()
        if(NOT name MATCHES "^(final|alignas)$")
          list(APPEND names "${prefix}${name}")
        endif()
      endif()
      if(key STREQUAL "enum" AND NOT scoped)
        string(REPLACE "," ";" values "${values}")
        foreach(value IN LISTS values)
          if(value MATCHES "^ ?(${word})")
            list(APPEND names "${prefix}${CMAKE_MATCH_1}")
          endif()
        endforeach()
      endif()
      string(REPLACE "," ";" trailing "${trailing}")
      foreach(declarator IN LISTS trailing)
        if(declarator MATCHES "^[ *&]*(${word}) ?($|=|\\$|@B@)")
          list(APPEND names "${prefix}${CMAKE_MATCH_1}")
        endif()
      endforeach()
      continue()
    endif()
    # A function or variable: the declarator is the last name before the
    # first (...), "=", ",", [...] or block.
    string(REGEX MATCH "^[^=,@#%$]*" head "${text}")
    string(LENGTH "${head}" length)
    string(SUBSTRING "${text}" ${length} -1 after)
    if(NOT head MATCHES "^(.*[^A-Za-z_0-9])(${word}) ?$")
      continue()
    endif()
    set(specifiers "${CMAKE_MATCH_1}")
    set(name "${CMAKE_MATCH_2}")
    # Members defined outside their class, and keywords where the shape is
    # not read (a function pointer), are not the file's names.
    if(specifiers MATCHES "(::|~) ?$" OR name STREQUAL "main"
       OR name MATCHES "^(const|constexpr|static|inline|volatile|void|auto|bool|char|short|int|long|float|double|signed|unsigned|typename|final|override|noexcept)$")
      continue()
    endif()
    if(is_alias)
      # The type of a typedef as written, unless it declares a class.
      if(after STREQUAL "" AND NOT specifiers MATCHES "@")
        string(STRIP "${specifiers}" specifiers)
        list(APPEND names "${prefix}${name}=${specifiers}")
      elseif(after STREQUAL "")
        list(APPEND names "${prefix}${name}")
      endif()
      continue()
    endif()
    if(after MATCHES "^ ?[#%].*@B@$")
      # A function: its definition, if the file keeps it to itself; one
      # with external linkage is the program's (declared in a header,
      # defined once; another file's function of that name is an overload).
      if(anonymous OR src MATCHES "^tests/" OR prefix STREQUAL "${file_namespace}::"
         OR specifiers MATCHES "(^| )(static|inline|constexpr) ")
        list(APPEND names "${prefix}${name}")
      endif()
      continue()
    endif()
    if(after MATCHES "^ ?#")
      # A function's declaration may be repeated.
      continue()
    endif()
    # A variable is defined where it is declared (`extern` was left out).
    list(APPEND names "${prefix}${name}")
    string(REPLACE "," ";" others "${after}")
    list(POP_FRONT others)
    foreach(declarator IN LISTS others)
      if(declarator MATCHES "^[ *&]*(${word}) ?($|=|\\$|@B@)")
        list(APPEND names "${prefix}${CMAKE_MATCH_1}")
      endif()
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
    foreach(entry IN LISTS names)
      # An alias comes with the type it names.
      set(type "")
      set(name "${entry}")
      if(entry MATCHES "^([^=]*)=(.*)$")
        set(name "${CMAKE_MATCH_1}")
        set(type "${CMAKE_MATCH_2}")
      endif()
      string(MAKE_C_IDENTIFIER "${name}" key)
      if(DEFINED owner_${key})
        if(type STREQUAL "" OR NOT type STREQUAL "${type_${key}}")
          string(APPEND errors "  `${name}` is defined by ${owner_${key}} and by ${src} (${group_name})\n")
        endif()
      else()
        set(owner_${key} ${src})
        set(type_${key} "${type}")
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
    unset(type_${key})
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
