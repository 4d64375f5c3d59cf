#!/bin/sh
# Runs the toolkit's moc and the wrapper (cmake/mocownheaders.sh.in) over
# each file of a list with the same arguments and names, one a line, every
# file whose output, messages or exit status differ. The files are shared
# out among jobs loops side by side; the toolkit's moc reading the whole
# headers is nearly all of the time.
# Arguments: jobs, the toolkit's moc, the wrapper, a work folder, a file of
# moc's arguments (one a line), the list of files (one a line).
jobs=$1 moc=$2 wrapper=$3 work=$4 arguments=$5 list=$6

# Runs one moc over file into folder, as number: its output, its messages
# and its exit status.
run() {
  program=$1 folder=$2 number=$3 file=$4
  set --
  while IFS= read -r argument; do
    set -- "$@" "$argument"
  done < "$arguments"
  "$program" "$@" -o "$folder/$number.out" "$file" 2> "$folder/$number.err"
  echo $? > "$folder/$number.status"
}

# Both outputs are written at the same depth below the work folder: moc
# names the file in its output relative to it.
rm -rf "$work/toolkit" "$work/wrapper"
mkdir -p "$work/toolkit" "$work/wrapper" || exit 1
loop=0
while [ "$loop" -lt "$jobs" ]; do
  awk -v jobs="$jobs" -v loop="$loop" '(NR - 1) % jobs == loop { print NR "\t" $0 }' "$list" |
    while IFS="$(printf '\t')" read -r number file; do
      run "$moc" "$work/toolkit" "$number" "$file"
      run "$wrapper" "$work/wrapper" "$number" "$file"
      for part in out err status; do
        if ! cmp -s "$work/toolkit/$number.$part" "$work/wrapper/$number.$part"; then
          # A file that moc does not write at all differs only if the
          # other one does.
          if [ "$part" != out ] || [ -f "$work/toolkit/$number.$part" ] ||
             [ -f "$work/wrapper/$number.$part" ]; then
            echo "$file"
            break
          fi
        fi
      done
    done &
  loop=$((loop + 1))
done
wait
