#!/usr/bin/env bash
# When the display misbehaves under a program, nothing it was keeping is lost: another client
# destroying the picture's window closes only that window, and the X server going away ends the
# run as a failure through the program's own end, with a recording whole and the editor's
# unsaved table kept, as Xlib's own handlers (which exit at once) would not.
#
#   window_trouble.sh DIR_OF_BINARIES
#
# DIR_OF_BINARIES holds tintbench with its screen images, wavedrop, window_probe and panel_point.
set -u

bin=${1:?usage: window_trouble.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench wavedrop panel_point

# ---- A destroyed picture window.
start_xvfb
panel_picture "$run_dir"
start_with_picture panel.png
"$probe" destroy "$picture"
for _ in $(seq 50); do
  grep -q "destroyed by another program" "$work/tintbench.log" && break
  sleep 0.1
done
sleep 0.5
if ! running; then
  fail "destroying the picture's window ended the editor:"
  cat "$work/tintbench.log"
else
  grep -q "^tintbench: the picture's window was destroyed by another program$" \
    "$work/tintbench.log" && ok "a destroyed picture window is told and the editor runs on" ||
    fail "nothing told of the destroyed picture window: $(cat "$work/tintbench.log")"
fi

# ---- The display gone under the editor with a change unsaved: the table is kept.
black_a=($(button_at 1))
click_in "$main" 231 160 # strip column 231 is entry 200
sleep 0.5
click_in "$main" "${black_a[@]}"
for _ in $(seq 25); do
  [[ $(xdotool getwindowname "$main") == "tintbench *"* ]] && break
  sleep 0.2
done
[[ $(xdotool getwindowname "$main") == "tintbench *"* ]] || fail "the table did not change: $(xdotool getwindowname "$main")"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
expect_exit "the editor whose display went away" 10 1
grep -q "^tintbench: lost the display$" "$work/tintbench.log" && ok "the lost display is told" ||
  fail "the editor's words: $(cat "$work/tintbench.log")"
[[ -n $(find "$work/state/tintbench" -maxdepth 1 -name '*.tbp' -size 768c) ]] &&
  ok "the unsaved table is kept" ||
  fail "no kept table in $work/state/tintbench: $(cat "$work/tintbench.log")"

# ---- The display gone under a recording: the recording is whole and nothing is left behind.
start_xvfb
rm -rf "$run_dir" && mkdir -p "$run_dir"
start wavedrop --record rain.gif rainbow || finish
sleep 1
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=
expect_exit "wavedrop whose display went away" 10 1
if [[ $(tail -c1 "$run_dir/rain.gif" | od -An -tx1 | tr -d ' ') == 3b ]] &&
  head -c6 "$run_dir/rain.gif" | grep -q GIF89a; then
  ok "the recording ends with the GIF's trailer"
else
  fail "the recording is not a whole GIF"
fi
leftover=$(ls -A "$run_dir" | grep -vx rain.gif)
[[ -z $leftover ]] && ok "nothing else is left in the folder" || fail "left behind: $leftover"
finish
