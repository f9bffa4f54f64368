#!/usr/bin/env bash
# Makes docs/images/picture.png: the editor beside the window of its --picture, on a virtual X
# server with openbox, taken with ImageMagick's import. The picture is a headless shot of
# wavedrop's band (an indexed PNG of entries 1..254); on the panel colour A is entry 40, colour B
# entry 120, BLEND A TO B has run, and the pointer rests on the picture.
#   docs/scripts/picture_screenshot.sh [DIR_OF_BINARIES]
# Needs the Debian packages xvfb, openbox, xdotool and imagemagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1344x560x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

cd "$work"
# The editor keeps its unsaved work under the state folder: this run's, not the user's.
export XDG_STATE_HOME=$work/state
printf 'wait 2000\nshot band.png\n' >band.txt
"$bin/wavedrop" --headless band.txt "$root/palettes/rainbow.tbp"
"$bin/tintbench" --scale 2 --picture band.png 2>/dev/null &
tintbench=$!
pids=("$tintbench" "${pids[@]}")
for _ in $(seq 50); do
  [[ $(xdotool search --onlyvisible --pid "$tintbench" 2>/dev/null | wc -l) -ge 2 ]] && break
  sleep 0.1
done
main=$(xdotool search --all --onlyvisible --pid "$tintbench" --name '^tintbench( - |$)')
picture=$(xdotool search --all --onlyvisible --pid "$tintbench" --name '^tintbench: band.png')

# click WINDOW X Y BUTTON: a press over screen pixel X, Y of a window at twice 320 x 240.
click() {
  xdotool mousemove --window "$1" $(($2 * 2 + 1)) $(((2 * $3 + 1) * 12 / 10))
  xdotool mousedown "$4" sleep 0.1 mouseup "$4"
  sleep 0.4
}
click "$main" 71 160 1   # colour A: entry 40
click "$main" 151 160 3  # colour B: entry 120
click "$main" 100 125 1  # BLEND A TO B
xdotool mousemove --window "$picture" 420 300
sleep 0.5
import -window root "$root/docs/images/picture.png"
echo "wrote docs/images/picture.png"
