#!/usr/bin/env bash
# The editor's window with a window manager's frame around it: on a 1600 x 1200 desktop under
# openbox, the whole frame, title bar included, lies on the screen. Five times 320 x 240 is the
# whole screen, so with a title bar the largest scale that fits is four: 1280 x 960.
#
#   window_frame.sh DIR_OF_BINARIES
set -u

bin=${1:?usage: window_frame.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench
for tool in openbox xprop xwininfo; do
  command -v "$tool" >/dev/null || { echo "window_frame.sh: $tool is missing"; exit 1; }
done
start_xvfb 1600x1200
openbox >"$work/openbox.log" 2>&1 &
for _ in $(seq 100); do  # openbox is ready once it names itself on the root window
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

# frame: "LEFT TOP RIGHT BOTTOM WIDTH HEIGHT" of the frame and the window inside it, once the
# window manager has told its frame; empty until then.
frame() {
  local extents x y w h l r t b
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ,)
  [[ -n $extents ]] || return 0
  read -r l r t b <<<"$extents"
  read -r x y w h < <(xwininfo -id "$window" |
    awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
         /Width:/ {w=$2} /Height:/ {h=$2} END {print x, y, w, h}')
  echo "$((x - l)) $((y - t)) $((x + w + r)) $((y + h + b)) $w $h"
}

if start tintbench; then
  placed=
  for _ in $(seq 100); do  # until the window has its final size and place, or 10 s
    read -r left top right bottom width height < <(frame; echo)
    if [[ -n ${height:-} && $width == 1280 && $height == 960 && $left -ge 0 && $top -ge 0 &&
      $right -le 1600 && $bottom -le 1200 ]]; then
      placed=yes
      break
    fi
    sleep 0.1
  done
  if [[ -n $placed ]]; then
    ok "the editor's 1280x960 window and its frame ($left,$top)-($right,$bottom) fit 1600x1200"
  else
    fail "the editor's window ${width:-?}x${height:-?}, frame (${left:-?},${top:-?})-(${right:-?},${bottom:-?}), does not fit 1600x1200"
  fi
  stop
fi
[[ $failures == 0 ]]
