#!/usr/bin/env bash
# The screen as people with colour-vision deficiencies see it, in a real window on a virtual X
# server: F9 steps the editor's window through protan, deutan, tritan and back to normal, colour
# box A (entry 0, pure red) showing red as each sees it and the title naming the view; the panel's
# own black stays black; F9 never reaches the program; Shift+F12 saves the view as the window
# shows it, while F12 saves the machine's own colours. The colours of red were worked out by hand
# from the published matrices: linear (1, 0, 0) through each matrix's first column, clipped,
# encoded (protanopia 0.152286 and 0.114503 give 109 and 95; deuteranopia 0.367322 and 0.280085
# give 163 and 144; tritanopia's blue 0.004733 gives 15).
#
#   window_vision.sh DIR_OF_BINARIES
set -u

bin=${1:?usage: window_vision.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench
start_xvfb

box_a=(70 93)       # the middle of colour box A, which shows entry 0
background=(5 20)   # the panel's background, in the panel's own black

# A palette of 256 entries, entry 0 pure red, the rest grey: reds, then greens, then blues.
{
  printf '\x3f'; head -c 255 /dev/zero | tr '\0' '\040'
  printf '\x00'; head -c 255 /dev/zero | tr '\0' '\040'
  printf '\x00'; head -c 255 /dev/zero | tr '\0' '\040'
} >"$run_dir/red.tbp"

start tintbench --scale 4 red.tbp || finish
point_at 300 10
expect_pixel "box A shows entry 0, red" "${box_a[@]}" "255 0 0"

# expect_title WHAT PATTERN: within 5 s the window's title matches PATTERN (a glob).
expect_title() {
  local title='' _
  for _ in $(seq 25); do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    # shellcheck disable=SC2053
    [[ $title == $2 ]] && { ok "$1: '$title'"; return 0; }
    sleep 0.2
  done
  fail "$1: the title is '$title'"
  return 1
}

while read -r vision red; do
  press F9
  expect_pixel "F9: box A shows red as the $vision view sees it" "${box_a[@]}" "$red"
  expect_pixel "the panel's black stays black in the $vision view" "${background[@]}" "0 0 0"
  if [[ $vision == normal ]]; then
    expect_title "back to normal, the title says so for a moment" "tintbench*- normal view"
  else
    expect_title "the title names the $vision view" "tintbench*- $vision view"
  fi
done <<'VIEWS'
protan 109 95 0
deutan 163 144 0
tritan 255 0 15
normal 255 0 0
VIEWS

# ---- Pictures of the protan view: Shift+F12 the view as shown, F12 the machine's colours.
press F9
expect_pixel "F9 again: the protan view" "${box_a[@]}" "109 95 0"
press shift+F12
view=$run_dir/tintbench-0001.png
if wait_for_file "$view" && sleep 0.5 && "$probe" same "$window" "$view" >"$work/same.log"; then
  ok "Shift+F12 saved the view as the window shows it: $(cat "$work/same.log")"
else
  fail "Shift+F12: $(cat "$work/same.log" 2>/dev/null)"
fi
press F12
expect_png "F12 saves the machine's own colours, entry 0 red" "$run_dir/tintbench-0002.png" 1600x1200 \
  --palette "$run_dir/red.tbp"
[[ -n ${TINTBENCH_VISION_SHOT:-} ]] && "$probe" save "$window" "$TINTBENCH_VISION_SHOT"

# F9 never reached the program: a key in its buffer would end the name typed at the next
# prompt; a window closed leaves it with status 0.
"$probe" close "$window"
expect_exit "closing the window ends the editor"
finish
