#!/usr/bin/env bash
# End-to-end runs of the built editor, headless, on the screen images beside it.
# Usage: e2e_editor.sh BIN_DIR [DATA_DIR]
#   BIN_DIR   holds tintbench and the scr01.dat it ships with, and panel_point
#   DATA_DIR  the installed data folder the program also searches (default: none)
# E2E_KEEP=DIR keeps the scripts, dumps and shots in DIR.
set -u

bin_dir=$(cd "$1" && pwd) || exit 1
data_dir=${2:-}
editor=$bin_dir/tintbench
work=${E2E_KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -z "${E2E_KEEP:-}" ] && trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The bytes of FILE from OFFSET, COUNT of them, as decimal numbers on one line.
bytes_at() {
  od -A n -t u1 -v -j "$2" -N "$3" "$1" | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

source "$(dirname "$0")/script_lib.sh"

# Script lines that hold BUTTONS at pixel (X, Y) for N commands of PACE ms, then let go and
# give the last command its time.
hold() {
  local pace=$5
  script_click "$1" "$2" "$3" $((($4 - 1) * pace + pace / 2))
  echo "wait $pace"
}

# at CODE: the middle pixel of panel button CODE, as "X Y".
at() {
  "$bin_dir/panel_point" "$1"
}

[ -x "$editor" ] || { echo "no tintbench in $bin_dir" >&2; exit 1; }
[ -x "$bin_dir/panel_point" ] || { echo "no panel_point in $bin_dir" >&2; exit 1; }
[ -f "$bin_dir/scr01.dat" ] || { echo "no scr01.dat in $bin_dir" >&2; exit 1; }

# 1. Without its panel picture the editor says so and stops before taking the screen.
if [ -n "$data_dir" ] && [ -f "$data_dir/scr01.dat" ]; then
  echo "skip: an installed scr01.dat in $data_dir would be found"
else
  mkdir -p "$work/alone"
  cp "$editor" "$work/alone/tintbench"
  printf 'wait 100\ndump %s\n' "$work/alone/d" >"$work/alone/script"
  err=$(cd "$work/alone" && ./tintbench --headless script 2>&1 >/dev/null)
  status=$?
  [ "$status" -eq 1 ] || fail "missing panel: status $status, want 1"
  [ "$err" = "tintbench: cannot open 'scr01.dat': No such file or directory" ] ||
    fail "missing panel: message '$err'"
  [ ! -e "$work/alone/d" ] || fail "missing panel: the program ran on"
fi

# 2. The first worked blend, clicked through the shipped panel: colour A entry 10 black,
#    colour B entry 14 set to (63, 32, 10) from white, then blend.
{
  echo "wait 10"
  echo "shot $work/start.png"
  hold 41 150 1 1 50   # strip column of entry 10, left: colour A
  hold 45 150 2 1 50   # entry 14, right: colour B
  hold $(at 1) 1 1 200   # black A
  hold $(at 14) 1 1 200  # white B
  hold $(at 17) 1 1 200  # green of B
  hold $(at 22) 1 6 200  # -5, six times: 33
  hold $(at 21) 1 1 200  # -1: 32
  hold $(at 18) 1 1 200  # blue of B
  hold $(at 22) 1 10 200
  hold $(at 21) 1 3 200  # 63 - 50 - 3 = 10
  hold $(at 23) 1 1 200  # blend
  echo "shot $work/blended.png"
  echo "dump $work/blended.dump"
  hold $(at 30) 1 1 200  # quit: the farewell picture waits for a button
  echo "mouse 10 10 1"
  echo "wait 1000"
  echo "dump $work/after-quit.dump"
} >"$work/blend.script"
(cd "$work" && "$editor" --headless blend.script)
status=$?
[ "$status" -eq 0 ] || fail "blend run: status $status, want 0"
if [ -f "$work/blended.dump" ]; then
  got=$(bytes_at "$work/blended.dump" $((64000 + 3 * 10)) 15)
  want="0 0 0 15 8 2 31 16 5 47 24 7 63 32 10"
  [ "$got" = "$want" ] || fail "entries 10..14 after the blend: '$got', want '$want'"
  got=$(bytes_at "$work/blended.dump" $((64000 + 3 * 255)) 4)
  [ "$got" = "63 63 63 19" ] || fail "entry 255 and mode: '$got', want '63 63 63 19'"
  # The colour boxes stand in entries 10 and 14, the strip column of entry 1 in entry 1.
  got=$(bytes_at "$work/blended.dump" $((90 * 320 + 70)) 1)/$(bytes_at "$work/blended.dump" $((90 * 320 + 190)) 1)/$(bytes_at "$work/blended.dump" $((150 * 320 + 32)) 1)
  [ "$got" = "10/14/1" ] || fail "box A / box B / strip pixels: '$got', want '10/14/1'"
else
  fail "blend run wrote no dump"
fi
[ ! -e "$work/after-quit.dump" ] || fail "quit did not end the program"

if [ "$failures" -eq 0 ]; then
  echo "e2e_editor: all passed"
  exit 0
fi
exit 1
