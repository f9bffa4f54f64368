#!/usr/bin/env bash
# The CRT look in real windows on a virtual X server, drawn into the window's surface and through
# SDL's renderer: clicks on strip entries near the corners of the curved picture pick the
# entries drawn under the pointer; Ctrl+F12 turns the look off and on and never reaches the
# program; Shift+F12 saves what the window shows, pixel for pixel at its size; F12 still saves
# the kit's own picture.
#
#   window_crt.sh DIR_OF_BINARIES PALETTE_FILE
set -u

bin=${1:?usage: window_crt.sh DIR_OF_BINARIES PALETTE_FILE}
palette=${2:?usage: window_crt.sh DIR_OF_BINARIES PALETTE_FILE}
[[ $palette == /* ]] || palette=$PWD/$palette
start_palette=$(dirname "$palette")/start.tbp  # the editor's colours when it starts
source "$(dirname "$0")/window_lib.sh"
need tintbench wavedrop
start_xvfb

box_a=(70 93)   # the middles of colour boxes A and B
box_b=(189 93)
strip_row=172   # the strip's rows are 143..173, column c shows entry c - 31
first=33        # entry 2, near the bottom left corner of the picture
last=284        # entry 253, near the bottom right corner

# The entries picked differ from those beside them and from the boxes' first colour (entry 0),
# so that a click one pixel off, or none, would show.
for entry in $((first - 31)) $((last - 31)); do
  for other in 0 $((entry - 1)) $((entry + 1)); do
    [[ $("$probe" entry "$start_palette" "$entry") != $("$probe" entry "$start_palette" "$other") ]] ||
      fail "entry $entry of $start_palette looks like entry $other"
  done
done

# crt_point X Y: "X Y" of the window pixel (1280 x 960, the picture filling it) over the middle
# of screen pixel X, Y through the curve: u = nx (1 + k r2) / (1 + 0.64 k), v = ny (1 + k r2) /
# (1 + 0.36 k), r2 = 0.64 nx^2 + 0.36 ny^2 for a 4:3 picture, k = 0.2, solved for nx, ny by
# iterating from u, v.
crt_point() {
  awk -v x="$1" -v y="$2" 'BEGIN {
    k = 0.2; u = (x + 0.5) / 160 - 1; v = (y + 0.5) / 100 - 1; nx = u; ny = v
    for (i = 0; i < 100; ++i) {
      b = 1 + k * (0.64 * nx * nx + 0.36 * ny * ny)
      nx = u * (1 + 0.64 * k) / b; ny = v * (1 + 0.36 * k) / b
    }
    printf "%d %d", int((nx + 1) / 2 * 1280), int((ny + 1) / 2 * 960)
  }'
}

# crt_click BUTTON X Y: a press of BUTTON with the pointer over screen pixel X, Y of the look.
crt_click() {
  xdotool mousemove --window "$window" $(crt_point "$2" "$3")
  xdotool mousedown "$1" sleep 0.1 mouseup "$1"
}

# expect_saved WHAT FILE: FILE appears within 5 s and, within 5 s more, the window shows it.
expect_saved() {
  local _
  if ! wait_for_file "$2"; then
    fail "$1: no $(basename "$2")"
    return 1
  fi
  for _ in $(seq 25); do
    "$probe" same "$window" "$2" >"$work/same.log" && {
      ok "$1: $(cat "$work/same.log")"
      return 0
    }
    sleep 0.2
  done
  fail "$1: $(cat "$work/same.log")"
  keep_shot
  return 1
}

# wait_for_panel: the editor has drawn its panel (the strip's middle is not black).
wait_for_panel() {
  local _
  for _ in $(seq 50); do
    [[ $(colour_at 160 158) != "0 0 0" ]] && return 0
    sleep 0.1
  done
  fail "no panel in the window"
  return 1
}

# editor_with_look HOW: the editor with the look, drawn in the window HOW says, clicked near the
# curved corners; its pictures with and without the look.
editor_with_look() {
  local how=$1 at column entry box colour
  [[ $(window_size) == 1280x960 ]] || fail "$how: tintbench's window is not 1280x960"
  wait_for_panel || return 1
  # Shift+F12: the window as it shows the look, pointer and all.
  press shift+F12
  expect_saved "$how: Shift+F12 with the look" "$run_dir/tintbench-0001.png"
  if "$probe" rgbcheck "$run_dir/tintbench-0001.png" 1280x960 >"$work/rgb.log"; then
    ok "$how: $(cat "$work/rgb.log")"
  else
    fail "$how: $(cat "$work/rgb.log")"
  fi
  press F12
  expect_png "$how: F12 with the look is the kit's own picture" "$run_dir/tintbench-0002.png" \
    1600x1200
  crt_click 1 "$first" "$strip_row"
  crt_click 3 "$last" "$strip_row"
  # Without the look the boxes show the entries picked.
  press ctrl+F12
  for at in "$first A" "$last B"; do
    set -- $at
    column=$1
    entry=$((column - 31))
    box=(${box_a[@]})
    [[ $2 == B ]] && box=(${box_b[@]})
    colour=$("$probe" entry "$start_palette" "$entry")
    expect_pixel "$how: a click on entry $entry near the corner: box $2 shows ($colour)" \
      "${box[@]}" "$colour"
  done
  press shift+F12
  expect_saved "$how: Shift+F12 without the look" "$run_dir/tintbench-0003.png"
  "$probe" close "$window"
  expect_exit "$how: tintbench closed"
}

# ---- The editor with the look: into the window's surface (the default here), and through
# SDL's renderer into a texture of the window's size.
if start tintbench --crt; then
  editor_with_look "surface"
fi
run_dir=$work/renderer
mkdir "$run_dir"
if SDL_RENDER_DRIVER=opengl start tintbench --crt; then
  editor_with_look "renderer"
fi

# ---- wavedrop ends on any key, but not on the look's keys.
run_dir=$work/wavedrop
mkdir "$run_dir"
if start wavedrop --crt "$palette"; then
  press ctrl+F12
  expect_picture "wavedrop after Ctrl+F12 shows its band without the look" "$palette" --wavedrop \
    --size 1280x960
  press ctrl+F12
  press shift+F12
  if wait_for_file "$run_dir/wavedrop-0001.png" &&
    "$probe" rgbcheck "$run_dir/wavedrop-0001.png" 1280x960 >"$work/rgb.log"; then
    ok "Shift+F12 in wavedrop: $(cat "$work/rgb.log")"
  else
    fail "Shift+F12 in wavedrop: $(cat "$work/rgb.log" 2>/dev/null)"
  fi
  if running; then
    ok "wavedrop runs on after Ctrl+F12 twice and Shift+F12"
  else
    fail "wavedrop ended on a key of the look"
  fi
  press x
  expect_exit "wavedrop after a key"
fi

finish
