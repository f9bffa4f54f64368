#!/usr/bin/env bash
# Makes docs/images/vision.png: the editor with the rainbow palette as normal vision,
# protanopia, deuteranopia and tritanopia see it, side by side: one window on a virtual X
# server, F9 stepping its view and Shift+F12 saving each as the window shows it (the headless
# host and F12 keep the machine's own colours, so only a window can show the views).
#   docs/scripts/vision_views.sh [DIR_OF_BINARIES]
# Needs the Debian packages xvfb, xdotool and imagemagick.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
work=$(mktemp -d)
pids=()
# The editor first, and its end waited for: it lets go of its window on the X server, which
# must still be there.
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")

cd "$work"
"$bin/tintbench" --scale 2 "$root/palettes/rainbow.tbp" 2>/dev/null &
pids=($! "${pids[@]}")
window=
for _ in $(seq 50); do
  window=$(xdotool search --onlyvisible --pid "${pids[0]}" 2>/dev/null | head -n1) && [[ -n $window ]] && break
  sleep 0.1
done
[[ -n $window ]] || { echo "vision_views.sh: the editor opened no window" >&2; exit 1; }
# The pointer over the panel's black below the strip, out of the way.
xdotool mousemove --window "$window" 620 460
timeout 5 xdotool windowfocus --sync "$window"
sleep 0.5

# One picture a view, each labelled with its name.
shots=()
for n in 1 2 3 4; do
  ((n == 1)) || xdotool key F9
  sleep 0.4
  xdotool key shift+F12
  for _ in $(seq 50); do [[ -s tintbench-000$n.png ]] && break; sleep 0.1; done
  sleep 0.3
done
label=(normal protanopia deuteranopia tritanopia)
for n in 1 2 3 4; do
  convert "tintbench-000$n.png" -gravity north -background black -fill white -pointsize 20 \
    -splice 0x30 -annotate +0+4 "${label[n - 1]}" "view$n.png"
  shots+=("view$n.png")
done
convert "${shots[@]:0:2}" +append top.png
convert "${shots[@]:2:2}" +append bottom.png
convert top.png bottom.png -append -strip "$root/docs/images/vision.png"
echo "wrote docs/images/vision.png"
