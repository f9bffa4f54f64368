#!/usr/bin/env bash
# The editor in a real window on a virtual X server, used through the mouse and keyboard as a
# person would: a click on the palette strip chooses colour A, SAVE writes the palette the
# panel shows, F12 saves numbered screenshots of what the window shows (without the pointer,
# also at a prompt, leaving the name typed there alone), and a window closed at a prompt,
# under a held button or on the farewell screen ends the editor within 2 s with status 0,
# writing nothing.
#
#   window_editor.sh DIR_OF_BINARIES
#
# DIR_OF_BINARIES holds tintbench with its screen images, and window_probe. The editor runs in an
# empty folder of its own and finds its pictures beside its binary.
set -u

bin=${1:?usage: window_editor.sh DIR_OF_BINARIES}
source "$(dirname "$0")/window_lib.sh"
need tintbench panel_point
for image in scr01.dat scr02.dat scr03.dat; do
  [[ -f $bin/$image ]] || { echo "window_editor: no $bin/$image"; exit 1; }
done
start_xvfb

# Places on the panel, in screen pixels.
box_a=(70 93)          # the middle of colour box A, columns 50..90, rows 73..113
strip_row=160          # the strip: rows 143..173, column c shows entry c - 31
column=231             # entry 200
save=($(button_at 27))       # SAVE
quit=($(button_at 30))       # QUIT
green_a=($(button_at 6))     # colour A's G
plus_one_a=($(button_at 8))  # colour A's +1
focused_pointer=(1 1)  # where focus leaves the pointer: window pixel 5,5

# open_prompt WHAT: holds SAVE until the prompt's blank screen shows (box A turns to entry 0's
# colour), then lets go.
open_prompt() {
  point_at "${save[@]}"
  xdotool mousedown 1
  expect_pixel "$1" "${box_a[@]}" "$entry0"
  local opened=$?
  xdotool mouseup 1
  return $opened
}

# expect_screenshot WHAT FILE PNGCHECK-OPTIONS...: FILE appears within 5 s, is a 1600 x 1200
# indexed PNG and, within 5 s more, the window shows what it shows (the window may take a
# frame to catch up with the pointer).
expect_screenshot() {
  local what=$1 file=$2 _
  shift 2
  if ! wait_for_file "$file"; then
    fail "$what: no $(basename "$file")"
    return 1
  fi
  for _ in $(seq 25); do
    "$probe" pngcheck "$file" 1600x1200 --like "$window" --pointer "${focused_pointer[@]}" "$@" \
      >"$work/pngcheck.log" && {
      ok "$what: $(cat "$work/pngcheck.log")"
      return 0
    }
    sleep 0.2
  done
  fail "$what:"
  cat "$work/pngcheck.log"
  return 1
}

# type_name TEXT: types at the prompt.
type_name() {
  focus
  xdotool type --delay 30 "$1"
}

# The panel at the start and the farewell screen after QUIT, as a headless run shows them.
mkdir "$work/reference"
{
  echo "wait 100"
  echo "shot panel.png"
  script_click "${quit[@]}"
  echo "wait 400"
  echo "shot farewell.png"
} >"$work/reference/script.txt"
(cd "$work/reference" && "$bin/tintbench" --headless script.txt) || {
  fail "the headless run for the reference pictures failed"
  finish
}

start tintbench || finish
[[ $(window_size) == 1280x960 ]] || {
  fail "tintbench's window is not 1280x960"
  finish
}

# ---- A click on the strip: colour A becomes the entry under the pointer.
point_at 300 10
expect_shows "the window shows the panel" "$work/reference/panel.png" 300 10
entry0=$(colour_at "${box_a[@]}")  # colour A starts as entry 0
chosen=$(colour_at "$column" "$strip_row")
left=$(colour_at $((column - 1)) "$strip_row")
right=$(colour_at $((column + 1)) "$strip_row")
if [[ $chosen == "$entry0" || $chosen == "$left" || $chosen == "$right" ]]; then
  fail "strip column $column is not told apart from its neighbours and entry 0: ($left) ($chosen) ($right)"
fi
click "$column" "$strip_row"
expect_pixel "a click on strip column $column: box A shows its colour ($chosen)" \
  "${box_a[@]}" "$chosen"

# ---- SAVE through the prompt writes what the panel shows.
if open_prompt "SAVE opens the prompt"; then
  type_name winsave
  xdotool key Return
  if wait_for_file "$run_dir/winsave.tbp"; then
    ok "winsave.tbp was written"
  else
    fail "no winsave.tbp after the prompt"
  fi
fi
expect_pixel "the panel is back after the save" "${box_a[@]}" "$chosen"
saved=$run_dir/winsave.tbp
if [[ -f $saved ]]; then
  [[ $(stat -c %s "$saved") -eq 768 ]] || fail "winsave.tbp has $(stat -c %s "$saved") bytes, not 768"
  # Entry 255 at offsets 255, 511 and 767: all reds, then all greens, then all blues.
  white=$(for at in 255 511 767; do od -An -tu1 -j$at -N1 "$saved"; done | xargs)
  [[ $white == "63 63 63" ]] || fail "entry 255 in winsave.tbp is ($white), not 63,63,63"
  if "$probe" run "$window" "$strip_row" 32 285 "$saved" 1 >"$work/run.log"; then
    ok "the strip shows the saved entries 1..254"
  else
    fail "the strip and winsave.tbp differ:"
    cat "$work/run.log"
  fi
  [[ $("$probe" entry "$saved" $((column - 31))) == "$chosen" ]] ||
    fail "box A shows ($chosen), entry $((column - 31)) of winsave.tbp is ($("$probe" entry "$saved" $((column - 31))))"
fi

# ---- F12: numbered screenshots of what the window shows, in the palette of the moment.
press F12
expect_screenshot "F12 on the panel" "$run_dir/tintbench-0001.png" --palette "$saved"
# The pointer is not in the picture: with the pointer elsewhere, the same file.
point_at 150 135
xdotool key F12
if expect_png "F12 with the pointer moved" "$run_dir/tintbench-0002.png" 1600x1200; then
  if cmp -s "$run_dir/tintbench-0001.png" "$run_dir/tintbench-0002.png"; then
    ok "the screenshots do not show the pointer"
  else
    fail "tintbench-0001.png and -0002.png differ: the pointer is in them"
  fi
fi
# At the prompt F12 is a screenshot again and no key for the name.
if open_prompt "SAVE opens the prompt again"; then
  press F12
  expect_screenshot "F12 at the prompt" "$run_dir/tintbench-0003.png"
  type_name f12name
  xdotool key Return
  if wait_for_file "$run_dir/f12name.tbp"; then
    if cmp -s "$saved" "$run_dir/f12name.tbp"; then
      ok "F12 then f12name at the prompt saves f12name.tbp"
    else
      fail "f12name.tbp differs from winsave.tbp"
    fi
  else
    fail "no f12name.tbp: the prompt read $(ls "$run_dir")"
  fi
fi
expected="f12name.tbp tintbench-0001.png tintbench-0002.png tintbench-0003.png winsave.tbp"
[[ $(ls "$run_dir" | sort | xargs) == "$expected" ]] ||
  fail "the folder holds $(ls "$run_dir" | xargs), expected $expected"

# ---- Closing the window while a button is held: the editor is in the button's 200 ms wait.
click "${green_a[@]}"  # +1 steps nothing until a channel is chosen
point_at "${plus_one_a[@]}"
xdotool mousedown 1
for _ in $(seq 25); do
  [[ $(colour_at "${box_a[@]}") != "$chosen" ]] && break
  sleep 0.2
done
if [[ $(colour_at "${box_a[@]}") != "$chosen" ]]; then
  ok "holding +1 steps colour A's green"
else
  fail "holding +1 does not change colour A"
fi
"$probe" close "$window"
expect_exit "closed while +1 is held" 2
xdotool mouseup 1
# The change was never saved: it is kept for the user, in a file of the run's own that only
# the user may read, and said where.
kept_files() { find "$work/state/tintbench" -maxdepth 1 -name '*.tbp' | sort; }
kept=$(kept_files | head -n 1)
if [[ $(kept_files | wc -l) -eq 1 && $(stat -c %s "$kept") -eq 768 ]] && ! cmp -s "$kept" "$saved" &&
  grep -qF "tintbench: your unsaved colours are kept in $kept; LOAD kept1" "$work/tintbench.log"; then
  ok "the unsaved change is kept in the state folder and told"
else
  fail "no unsaved work kept in $work/state/tintbench ($(kept_files | xargs)): $(cat "$work/tintbench.log")"
fi
[[ $(stat -c %a "$kept" 2>/dev/null) == 600 && $(stat -c %a "$work/state/tintbench") == 700 ]] ||
  fail "the kept work is readable by others: $(stat -c '%a %n' "$kept" "$work/state/tintbench")"
cp "$kept" "$work/kept-first.tbp" 2>/dev/null

# ---- Closing the window at a file prompt writes nothing.
before=$(ls -A "$run_dir" | xargs)
if start tintbench; then
  point_at 300 10
  expect_shows "the panel is up again" "$work/reference/panel.png" 300 10
  if open_prompt "SAVE opens the prompt in a new run"; then
    type_name lost
    "$probe" close "$window"
    expect_exit "closed at the save prompt" 2
    [[ $(ls -A "$run_dir" | xargs) == "$before" ]] ||
      fail "closing at the prompt left $(ls -A "$run_dir" | xargs), expected $before"
  fi
  stop
  if grep -qF "the unsaved colours of an earlier run are kept in $kept" "$work/tintbench.log"; then
    ok "the next run says where the kept work is"
  else
    fail "the next run did not tell of the kept work: $(cat "$work/tintbench.log")"
  fi
  cmp -s "$kept" "$work/kept-first.tbp" || fail "a run that changed nothing replaced the kept work"
fi

# ---- A change ended by SIGTERM is kept too.
if start tintbench; then
  point_at 300 10
  expect_shows "the panel is up for the signal" "$work/reference/panel.png" 300 10
  click "${green_a[@]}"
  click "${plus_one_a[@]}"
  sleep 0.5
  kill -TERM "$program_pid"
  expect_exit "ended by SIGTERM" 2 143
  # A run of its own: its work is kept beside the first run's, which stays as it was.
  if [[ $(kept_files | wc -l) -eq 2 ]] && cmp -s "$kept" "$work/kept-first.tbp"; then
    ok "the change ended by SIGTERM is kept beside the earlier run's"
  else
    fail "the change ended by SIGTERM was not kept beside the earlier run's: $(kept_files | xargs)"
  fi
fi

# ---- Closing the window on the farewell screen.
if start tintbench; then
  point_at 300 10
  expect_shows "the panel is up once more" "$work/reference/panel.png" 300 10
  click "${quit[@]}"
  if expect_shows "QUIT shows the farewell screen" "$work/reference/farewell.png" "${quit[@]}"; then
    "$probe" close "$window"
    expect_exit "closed on the farewell screen" 2
  fi
  stop
fi

finish
