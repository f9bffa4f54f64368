#!/usr/bin/env bash
# The picture's colour cycling in a real window on a virtual X server: with --cycle the picture
# window's title tells the range that turns and two captures a moment apart differ; Space in the
# picture window stops it (the title says so, and two captures a moment apart are alike) and
# starts it again; the editor's window meanwhile shows its own colours, unturned, and never sees
# the Space; a range typed at the editor's prompt turns too, until Ctrl+Z takes it back.
#
#   window_cycle.sh DIR_OF_BINARIES
#
# The picture is the editor's own panel as a headless shot writes it, its strip entries 1..254,
# which --cycle 1-254:8 turns eight steps a second.
set -u

bin=${1:?usage: window_cycle.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench
start_xvfb

mkdir "$work/reference"
panel_picture "$work/reference"
cp "$work/reference/panel.png" "$run_dir/panel.png"
start_with_picture panel.png --cycle 1-254:8

xdotool mousemove 0 0  # the pointer off both windows, so that the title names no pixel
expect_title "the title tells the range that turns" "tintbench: panel.png - 1 range cycling"
captures_differ && ok "the picture window's colours turn" ||
  fail "two captures half a second apart are alike while cycling"

window=$main
expect_shows "the editor's own window shows its colours unturned" "$work/reference/panel.png" 0 0
main_title=$(xdotool getwindowname "$main")

# ---- Space in the picture window stops the cycling, and again starts it.
window=$picture
press space
xdotool mousemove 0 0
expect_title "Space in the picture window stops the cycling" \
  "tintbench: panel.png - cycling paused"
sleep 0.3  # the last frame of the motion shown
if "$probe" save "$picture" "$work/first.png" && sleep 0.5 &&
  "$probe" save "$picture" "$work/second.png" && cmp -s "$work/first.png" "$work/second.png"; then
  ok "stopped, the picture stays as it stood"
else
  fail "two captures half a second apart differ while stopped"
fi
[[ $(xdotool getwindowname "$main") == "$main_title" ]] &&
  ok "the editor did not take the Space" ||
  fail "the editor's title changed to '$(xdotool getwindowname "$main")' after the Space"
press space
xdotool mousemove 0 0
expect_title "Space again starts it" "tintbench: panel.png - 1 range cycling"
captures_differ && ok "the colours turn again" ||
  fail "two captures half a second apart are alike after the second Space"

window=$main
expect_shows "the editor's window still shows its colours unturned" "$work/reference/panel.png" 0 0

# ---- A range typed at the editor's prompt turns in the picture window at once; Ctrl+Z takes it
# back.
focus
xdotool type --delay 30 ":"
sleep 0.3
xdotool type --delay 30 "cycle 1 100 4"
xdotool key Return
xdotool mousemove 0 0
expect_title "a range typed at the prompt turns beside the picture's own" \
  "tintbench: panel.png - 2 ranges cycling"
press ctrl+z
xdotool mousemove 0 0
expect_title "Ctrl+Z takes the typed range back" "tintbench: panel.png - 1 range cycling"
"$probe" close "$main"
expect_exit "closing the editor's window ends it"
finish
