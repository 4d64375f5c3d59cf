# Writes, for each of the toolkit's headers given, a skeleton of it for moc
# (cmake/mocownheaders.sh.in): its preprocessor lines as they stand, so that
# moc follows the same includes under the same conditions, and in place of
# its declarations only what moc learns from them: the classes with Q_OBJECT
# or Q_GADGET and what they derive from, the namespaces with Q_NAMESPACE,
# the declared meta types and the declared interfaces (which Q_INTERFACES
# names).
# A class head is a line starting with "class" or "struct" that is no
# declaration alone; the macros open their class's or namespace's body. A
# head at the start of a line with base classes is kept with them (moc
# takes a class derived from a gadget for one), the body left out.
# Arguments: the toolkit's include folder, the skeletons' folder, the headers.
BEGIN {
    from = ARGV[1]; to = ARGV[2]
    ARGV[1] = ""; ARGV[2] = ""
}
FNR == 1 {
    if (out != "") close(out)
    out = to substr(FILENAME, length(from) + 1)
    printf "" > out
    head = ""; space = ""; continued = 0; comment = 0
}
continued { print > out; continued = /\\[ \t]*$/; next }
comment { if (/\*\//) comment = 0; next }
/^[ \t]*\/\*/ && !/\*\// { comment = 1; next }
/^[ \t]*#/ { print > out; continued = /\\[ \t]*$/; next }
/^[ \t]*(class|struct)[ \t]/ && !/;[ \t]*(\/\/.*)?$/ {
    line = $0
    sub(/\/\/.*$/, "", line)
    bases = ""
    if (match(line, /[^:]:[^:]/)) {
        bases = substr(line, RSTART + 2)
        sub(/\{.*$/, "", bases)
        sub(/[ \t,]+$/, "", bases)
    }
    kind = line
    sub(/^[ \t]*/, "", kind)
    sub(/[ \t].*$/, "", kind)
    sub(/[:{].*$/, "", line)
    sub(/[ \t]+$/, "", line)
    sub(/[ \t]+final$/, "", line)
    n = split(line, word, /[ \t]+/)
    head = word[n]
    # A class derived from a gadget is one for moc as well; a nested one
    # (indented) would be known by its full name only.
    if (bases ~ /[A-Za-z_]/ && $0 ~ /^(class|struct)/)
        print kind " " head " : " bases " {};" > out
    next
}
/^[ \t]*namespace[ \t]+[A-Za-z_][A-Za-z_0-9]*/ {
    line = $0
    sub(/^[ \t]*namespace[ \t]+/, "", line)
    sub(/[^A-Za-z_0-9].*$/, "", line)
    space = line
    next
}
/^[ \t]*Q_OBJECT([ \t]|$)/ && head != "" { print "class " head " { Q_OBJECT };" > out; head = ""; next }
/^[ \t]*Q_GADGET([ \t]|$)/ && head != "" { print "class " head " { Q_GADGET };" > out; head = ""; next }
/^[ \t]*Q_NAMESPACE(_EXPORT\(.*\))?[ \t]*$/ && space != "" { print "namespace " space " { Q_NAMESPACE }" > out; space = ""; next }
/^[ \t]*Q_DECLARE_METATYPE\(.*\)[ \t]*;?[ \t]*$/ { print > out }
/^[ \t]*Q_DECLARE_INTERFACE\(.*\)[ \t]*;?[ \t]*$/ { print > out }
END { if (out != "") close(out) }
