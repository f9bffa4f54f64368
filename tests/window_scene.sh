#!/usr/bin/env bash
# An artist's session in real windows on a virtual X server, from a picture without ranges to a
# file that turns on its own: two ranges typed at the editor's prompt turn in the picture
# window, Ctrl+Z takes the second back, Ctrl+S in the picture window saves the picture beside
# itself as an ILBM (netpbm reads it; its one CRNG holds the range left, worked out by hand), and
# a new run opened on that file alone turns it as it was saved.
#
#   window_scene.sh DIR_OF_BINARIES
#
# The picture is the editor's own panel as a headless shot writes it, its strip entries 1..254.
# With KIT_KEEP_CAPTURES set to a folder, the captures of both runs are copied there.
set -u

bin=${1:?usage: window_scene.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench
command -v ilbmtoppm >/dev/null || { echo "window_scene.sh: ilbmtoppm is missing (netpbm)"; exit 1; }
start_xvfb

panel_picture "$run_dir"

# type_command TEXT: TEXT typed at the editor's prompt and run.
type_command() {
  window=$main
  focus
  xdotool type --delay 30 ":"
  sleep 0.3
  xdotool type --delay 30 "$1"
  xdotool key Return
  sleep 0.2
  xdotool key Escape
  xdotool mousemove 0 0  # the pointer off both windows, so that the title names no pixel
}

# ---- The session: a picture with no ranges, two typed, one taken back, saved with Ctrl+S.
start_with_picture panel.png
xdotool mousemove 0 0
expect_title "the picture opens still" "tintbench: panel.png"
type_command "cycle 1 100 4"
expect_title "a range typed at the prompt turns" "tintbench: panel.png - 1 range cycling"
type_command "cycle 120 200 8 reverse"
expect_title "a second range turns beside it" "tintbench: panel.png - 2 ranges cycling"
press ctrl+z
xdotool mousemove 0 0
expect_title "Ctrl+Z takes the second back" "tintbench: panel.png - 1 range cycling"
captures_differ typed && ok "the picture turns" || fail "two captures half a second apart are alike"

window=$picture
press ctrl+s
xdotool mousemove 0 0
if wait_for_file "$run_dir/panel.lbm"; then
  ok "Ctrl+S saved the picture beside itself as panel.lbm"
else
  fail "Ctrl+S in the picture window wrote no panel.lbm; the run has $(ls "$run_dir")"
  finish
fi
sleep 0.5  # the file whole
if ilbmtoppm "$run_dir/panel.lbm" >"$work/saved.ppm" 2>"$work/ilbmtoppm.log"; then
  ok "netpbm reads the saved ILBM"
else
  fail "ilbmtoppm refuses the saved file: $(cat "$work/ilbmtoppm.log")"
fi
# One CRNG: its pad, then 4 steps a second as 4 * 16384 / 60 = 1092.27, so 1092 = 0x0444, then
# the active flag and the ends 1 and 100.
crng=$(/usr/bin/python3 - "$run_dir/panel.lbm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
chunks, at = [], 12
while at + 8 <= len(data):
    size = int.from_bytes(data[at + 4:at + 8], 'big')
    chunks.append((data[at:at + 4], data[at + 8:at + 8 + size]))
    at += 8 + size + (size & 1)
print(' '.join(body.hex() for name, body in chunks if name == b'CRNG'))
PY
)
[[ $crng == 0000044400010164 ]] && ok "its one range is 1..100 at 4 steps a second" ||
  fail "the saved ranges are '$crng', not the one CRNG 0000 0444 0001 01 64"
"$probe" close "$main"
expect_exit "closing the editor's window ends the first run"
[[ -n ${KIT_KEEP_CAPTURES:-} ]] && cp "$work/typed-first.png" "$KIT_KEEP_CAPTURES/session.png"

# ---- A new run on the saved file alone: its palette and its range, turning as saved.
start_with_picture panel.lbm panel.lbm
xdotool mousemove 0 0
expect_title "the saved file opens with its range" "tintbench: panel.lbm - 1 range cycling"
captures_differ reopened && ok "it turns as saved" ||
  fail "two captures half a second apart are alike in the new run"
[[ -n ${KIT_KEEP_CAPTURES:-} ]] && cp "$work/reopened-first.png" "$work/reopened-second.png" \
  "$KIT_KEEP_CAPTURES/"
"$probe" close "$main"
expect_exit "closing the editor's window ends the second run"
finish
