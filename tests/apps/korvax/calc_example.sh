#!/bin/sh
# Calculates a shipped example project the way a user does from a shell in
# the root: in a fresh copy of the shipped root, the project and its groups
# named relative to it. Each expected line «TEXT = VALUE» must then be there,
# its number within a relative tolerance of the value the test computed
# independently of the program; and the run must end with exit status 0.
#
# usage: calc_example.sh KORVAX SHIPPED_ROOT TEST_ROOT TOLERANCE TEXT VALUE [TEXT VALUE ...] -- KORVAX_ARGUMENTS...
set -u
korvax=$1 shipped=$2 root=$3 tolerance=$4
shift 4

rm -rf "$root" && mkdir -p "$root" && cp -r "$shipped"/. "$root" && mkdir -p "$root/Temp" || exit 2
expected="$root/Temp/expected.tsv"
: > "$expected"
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  [ $# -ge 2 ] || { echo "calc_example.sh: \"$1\" has no expected value"; exit 2; }
  printf '%s\t%s\n' "$1" "$2" >> "$expected"
  shift 2
done
[ $# -gt 0 ] && shift
[ -s "$expected" ] || { echo "calc_example.sh: nothing to check"; exit 2; }

cd "$root" || exit 2
"$korvax" "$@" > "$root/Temp/output.txt" 2>&1
status=$?
cat "$root/Temp/output.txt"
echo "exit=$status"

# A result line is «TEXT = NUMBER» exactly as the expression reads.
awk -F '\t' -v tolerance="$tolerance" -v status="$status" '
  FNR == NR { want[$1] = $2; order[++n] = $1; next }
  {
    for (text in want) {
      prefix = text " = "
      if (substr($0, 1, length(prefix)) == prefix) got[text] = substr($0, length(prefix) + 1)
    }
  }
  END {
    bad = status != 0
    for (i = 1; i <= n; ++i) {
      text = order[i]
      if (!(text in got)) { print "MISSING: " text; bad = 1; continue }
      value = got[text]
      if (value !~ /^-?[0-9.]+(E[-+]?[0-9]+)?$/) { print "NOT A NUMBER: " text " = " value; bad = 1; continue }
      difference = value - want[text]
      if (difference < 0) difference = -difference
      scale = want[text] < 0 ? -want[text] : want[text]
      if (difference > tolerance * scale) {
        print "WRONG: " text " = " value ", expected " want[text] " within " tolerance " relative"
        bad = 1
      } else {
        print "ok: " text
      }
    }
    exit bad
  }' "$expected" "$root/Temp/output.txt"
