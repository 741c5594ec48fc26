#!/usr/bin/env bash
# difficulty_rises.sh KELTO_LEVELS MAP README: the levels of MAP make a rising curve, and README
# shows the table `kelto-levels difficulty` prints for them, line for line.
#  - level 1 teaches: no move with a margin under 6 ticks;
#  - each level scores at least as much as the one before it;
#  - the last is clearly the hardest: twice the first's score, and a move with a margin of 2
#    ticks or less.
set -euo pipefail
table=$("$1" difficulty "$2")
echo "$table"
echo "$table" | awk '
  NR == 1 { next }
  $2 == "not" { print "level " $1 " is not solved"; bad = 1; next }
  {
    level = $1; margin = $(NF - 1); score = $NF
    if (level == 1) { first = score; if (margin < 6) { print "level 1 has a move with a margin of " margin; bad = 1 } }
    if (level > 1 && score < last) { print "level " level " scores " score ", less than " last; bad = 1 }
    last = score; lastMargin = margin; lastLevel = level
  }
  END {
    if (last < 2 * first) { print "level " lastLevel " scores " last ", under twice level 1 (" first ")"; bad = 1 }
    if (lastMargin > 2) { print "level " lastLevel "\x27s hardest move has a margin of " lastMargin; bad = 1 }
    exit bad
  }'
while IFS= read -r line; do
  grep -qxF "    $line" "$3" || { echo "$3 does not show: $line"; exit 1; }
done <<< "$table"
