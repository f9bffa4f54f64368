#!/usr/bin/env bash
# The editor with --picture in real windows on a virtual X server: the picture opens in a window
# of its own beside the editor's and shows what the headless picture command shows; a change of
# a colour on the panel shows on it, and so does Ctrl+Z; hovering names the index under the
# pointer and its colour in the picture window's title; the editor's title marks a changed
# table; closing the picture window leaves the editor running.
#
#   window_picture.sh DIR_OF_BINARIES
#
# DIR_OF_BINARIES holds tintbench with its screen images, window_probe and panel_point. The
# picture is the editor's own panel as a headless shot writes it (an indexed PNG whose indexes
# are the panel's pixels), so that its palette strip shows entries 1..254.
set -u

bin=${1:?usage: window_picture.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench panel_point
start_xvfb

strip_row=160
column=231                 # strip column 231 is entry 200
black_a=($(button_at 1))   # colour A's BLACK

# The picture, and what the picture window must show at the start and after BLACK on entry 200.
mkdir "$work/reference"
panel_picture "$work/reference"
cp "$work/reference/panel.png" "$run_dir/panel.png"
{
  echo "wait 100"
  script_click "$column" "$strip_row"
  echo "wait 300"
  script_click "${black_a[@]}"
  echo "wait 400"
  echo "picture black.png"
} >"$work/reference/black.txt"
(cd "$work/reference" && "$bin/tintbench" --picture panel.png --headless black.txt) || {
  fail "the headless run with the picture command failed"
  finish
}

start_with_picture panel.png
ok "the picture has a window of its own"

# ---- Beside the editor, and as the headless picture command shows it.
read -r main_x main_w < <(xdotool getwindowgeometry "$main" |
  awk '/Position/ {split($2, p, ","); x = p[1]} /Geometry/ {split($2, g, "x"); print x, g[1]}')
picture_x=$(xdotool getwindowgeometry "$picture" | awk '/Position/ {split($2, p, ","); print p[1]}')
if ((picture_x >= main_x + main_w)); then
  ok "the picture window is right of the editor's ($picture_x >= $main_x + $main_w)"
else
  fail "the picture window at x $picture_x is not right of the editor's ($main_x + $main_w)"
fi
window=$picture
expect_shows "the picture window shows the picture in the panel's colours" \
  "$work/reference/panel.png" 0 0
before=$(colour_at "$column" "$strip_row")

# ---- A strip click and BLACK on the editor's panel show on the picture.
window=$main
click_in "$main" "$column" "$strip_row"
sleep 0.5
click_in "$main" "${black_a[@]}"
window=$picture
expect_pixel "BLACK on entry 200 shows on the picture" "$column" "$strip_row" "0 0 0"
expect_shows "the picture window shows what the picture command shows" \
  "$work/reference/black.png" 0 0
# Entry 200 is black now; the title also shows colour A's state (B is not chosen yet).
black_title="tintbench * - A 200 (0,0,0) #000000 · B none"
title=$(xdotool getwindowname "$main")
[[ $title == "$black_title" ]] && ok "the editor's title marks the change and shows A" ||
  fail "the editor's title is '$title', not '$black_title'"

# ---- Hovering names the index under the pointer and its colour.
at "$picture" "$column" "$strip_row"
want="tintbench: panel.png - at $column, $strip_row: index 200, red 0 green 0 blue 0"
for _ in $(seq 25); do
  title=$(xdotool getwindowname "$picture")
  [[ $title == "$want" ]] && break
  sleep 0.2
done
[[ $title == "$want" ]] && ok "hovering names index 200 and its colour" ||
  fail "the picture window's title is '$title', not '$want'"

# ---- Ctrl+Z in the editor's window takes the change back, on the picture too.
at "$main" 300 10
timeout 5 xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key ctrl+z
expect_pixel "Ctrl+Z brings entry 200 back on the picture" "$column" "$strip_row" "$before"
# The starting palette's entry 200 is magenta shaded 8/24: 63 x 8 / 24 = 21, eight bits 85.
title=$(xdotool getwindowname "$main")
[[ $title == "tintbench - A 200 (21,0,21) #550055 · B none" ]] &&
  ok "the editor's title no longer marks a change" ||
  fail "the editor's title is '$title' after the undo"

# ---- The eyedropper: a click on the picture picks the entry under the pointer as colour A, as
# a click on the strip would; the panel's strip is in the picture, so strip column 131 is entry
# 100 there too. Picking 200 again leaves the editor as it was.
pick_in_picture() {
  at "$picture" "$1" "$strip_row"
  xdotool mousedown 1 sleep 0.1 mouseup 1
  for _ in $(seq 25); do
    [[ $(xdotool getwindowname "$main") == "tintbench - A $2 "* ]] && break
    sleep 0.2
  done
  title=$(xdotool getwindowname "$main")
  [[ $title == "tintbench - A $2 "* ]] && ok "a click on the picture picks entry $2 as A" ||
    fail "after a click on the picture the editor's title is '$title', not A $2"
}
pick_in_picture 131 100
pick_in_picture "$column" 200

# ---- Closing the picture window closes only it.
"$probe" close "$picture"
for _ in $(seq 50); do
  xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -qx "$picture" || break
  sleep 0.1
done
if xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | grep -qx "$picture"; then
  fail "the picture window is still open"
elif running; then
  ok "closing the picture window leaves the editor running"
else
  fail "closing the picture window ended the editor"
fi
window=$main
click_in "$main" "${black_a[@]}"  # the editor still answers: entry 200 black again
for _ in $(seq 25); do
  [[ $(xdotool getwindowname "$main") == "$black_title" ]] && break
  sleep 0.2
done
[[ $(xdotool getwindowname "$main") == "$black_title" ]] && ok "the editor still takes clicks" ||
  fail "the editor did not take a click after the picture window closed"
"$probe" close "$main"
expect_exit "closing the editor's window ends it"

finish
