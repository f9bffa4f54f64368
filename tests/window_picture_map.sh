#!/usr/bin/env bash
# A true-colour picture in a real window on a virtual X server, mapped once (the default): its
# title says so, it takes the entries of the editor's palette once loaded, an entry edited at the
# editor's prompt recolours the pixels that took it, and M in the picture window maps it again
# to the nearest entries of the table as it stands.
#
#   window_picture_map.sh DIR_OF_BINARIES
#
# The picture is two pixels, pure red and pure green, over a palette whose entries 1 and 2 are
# those colours and the rest black.
set -u

bin=${1:?usage: window_picture_map.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench tbpconv
start_xvfb

/usr/bin/python3 - "$run_dir" <<'PY' || { fail "Pillow could not write the picture"; finish; }
import sys
from PIL import Image
Image.frombytes('RGB', (2, 1), bytes([255, 0, 0, 0, 255, 0])).save(sys.argv[1] + '/rg.png')
open(sys.argv[1] + '/rg.hex', 'w').write('000000\nff0000\n00ff00\n' + '000000\n' * 253)
PY
(cd "$run_dir" && "$bin/tbpconv" rg.hex rg.tbp) || { fail "tbpconv made no palette"; finish; }

start_with_picture rg.png rg.tbp

xdotool mousemove 0 0  # the pointer off both windows, so that the title names no pixel
want_title="tintbench: rg.png - true colour, nearest of all 256, mapped once"
title=
for _ in $(seq 25); do
  title=$(xdotool getwindowname "$picture")
  [[ $title == "$want_title" ]] && break
  sleep 0.2
done
[[ $title == "$want_title" ]] && ok "the title says the picture is mapped once" ||
  fail "the picture window's title is '$title', not '$want_title'"

# expect_halves WHAT "R G B" "R G B": the picture window's left and right halves show those
# colours, at the middle of each, within 5 s.
expect_halves() {
  local seen= _
  for _ in $(seq 25); do
    "$probe" save "$picture" "$work/picture.png" &&
      seen=$(/usr/bin/python3 -c "
from PIL import Image
im = Image.open('$work/picture.png').convert('RGB')
w, h = im.size
print('%d %d %d' % im.getpixel((w // 4, h // 2)), '|', '%d %d %d' % im.getpixel((3 * w // 4, h // 2)))")
    [[ $seen == "$2 | $3" ]] && { ok "$1"; return 0; }
    sleep 0.2
  done
  fail "$1: the picture shows ($seen), expected ($2 | $3)"
}

expect_halves "the picture shows its own two colours" "255 0 0" "0 255 0"

# #000040 is six-bit 0 0 16 (round(64 * 63 / 255)), shown as 65 (round(16 * 255 / 63)).
window=$main
focus
xdotool type --delay 30 ":"
sleep 0.3
xdotool type --delay 30 "set 2 #000040"
xdotool key Return
expect_halves "the edit recolours the pixels that took the entry" "255 0 0" "0 0 65"

# Mapped again, the green's nearest is the editor's white entry 255: in OKLab green is (0.866,
# -0.234, 0.179), white (1, 0, 0) 0.32 away, red (0.628, 0.225, 0.126) 0.52, the dark blue and
# black much darker still.
window=$picture
press m
xdotool mousemove 0 0
expect_halves "M maps the picture again from the table as it stands" "255 0 0" "255 255 255"

"$probe" close "$main"
expect_exit "closing the editor's window ends it"
finish
