#!/usr/bin/env bash
# The programs in real windows on a virtual X server: what the windows show (colours through
# the colour table, 4:3 at the expected size, black letterbox when resized, the editor's
# pointer), that a key, a closed window or Q ends a program with status 0 and a signal with
# 128 + the signal, and the F12 screenshots (numbered, never replacing a file, never a key for
# the program).
#
#   window_test.sh DIR_OF_BINARIES [PALETTE_FILE]
#
# DIR_OF_BINARIES holds wavedrop, driftwalk and window_probe, and tintbench with its screen images
# if it was built. Without a palette file the test makes one whose 256 colours all differ.
set -u

bin=${1:?usage: window_test.sh DIR_OF_BINARIES [PALETTE_FILE]}
palette=${2:-}
[[ -z $palette || $palette == /* ]] || palette=$PWD/$palette
source "$(dirname "$0")/window_lib.sh"
need wavedrop driftwalk
start_xvfb

generated=$work/distinct.tbp
"$probe" palette "$generated" || exit 1
[[ -n $palette ]] || palette=$generated

# The largest 4:3 window that fits 1280 x 1024 is four times 320 x 240.
if start wavedrop "$palette"; then
  expect_picture "wavedrop at its opening size" "$palette" --wavedrop --size 1280x960
  resize 1000 500
  expect_picture "wavedrop resized to 1000x500" "$palette" --wavedrop --size 1000x500
  resize 700 900
  expect_picture "wavedrop resized to 700x900" "$palette" --wavedrop --size 700x900
  # Any key ends wavedrop, so it must still be drawing after F12.
  echo keep >"$run_dir/wavedrop-0001.png"
  press F12
  wait_for_file "$run_dir/wavedrop-0002.png" || fail "F12 saved no wavedrop-0002.png"
  expect_picture "wavedrop goes on after F12" "$palette" --wavedrop --size 700x900
  [[ $(cat "$run_dir/wavedrop-0001.png") == keep ]] || fail "F12 replaced wavedrop-0001.png"
  expect_png "F12 with 4:3" "$run_dir/wavedrop-0002.png" 1600x1200
  press F12
  wait_for_file "$run_dir/wavedrop-0003.png" || fail "a second F12 saved no wavedrop-0003.png"
  press x
  expect_exit "wavedrop after a key"
fi

# A scale larger than the desktop is brought down to the largest that fits, with a note.
if start wavedrop --scale 16 "$palette"; then
  [[ $(window_size) == 1280x960 ]] || fail "wavedrop --scale 16 opened at $(window_size), not 1280x960"
  if grep -q "wavedrop: --scale 16 does not fit the desktop (1280 x 1024); using 4" "$work/wavedrop.log"; then
    ok "--scale 16 on a 1280 x 1024 desktop: $(cat "$work/wavedrop.log")"
  else
    fail "--scale 16 should be told it does not fit; the program said:"
    cat "$work/wavedrop.log"
  fi
  # A window manager keeps the window from becoming too small to show every row. The host asks
  # for that once it can draw into the window, a moment after the window shows.
  for _ in $(seq 50); do
    xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 320 by 240" && break
    sleep 0.1
  done
  if xprop -id "$window" WM_NORMAL_HINTS | grep -q "minimum size: 320 by 240"; then
    ok "the window asks for at least 320 x 240"
  else
    fail "the window asks for no minimum size of 320 x 240:"
    xprop -id "$window" WM_NORMAL_HINTS
  fi
  press x
  expect_exit "wavedrop --scale 16 after a key"
fi

# Square pixels at scale 2, drawn through SDL's renderer instead of the host's own scaler;
# screenshots at 320 x 200.
run_dir=$work/square
mkdir "$run_dir"
if SDL_RENDER_DRIVER=opengl start wavedrop --scale 2 --aspect off "$generated"; then
  expect_picture "wavedrop --scale 2 --aspect off" "$generated" --aspect off --wavedrop \
    --size 640x400
  press F12
  expect_png "F12 with --aspect off" "$run_dir/wavedrop-0001.png" 320x200
  resize 1000 500
  expect_picture "wavedrop --aspect off resized to 1000x500" "$generated" --aspect off \
    --wavedrop --size 1000x500
  "$probe" close "$window"
  expect_exit "wavedrop after its window was closed"
fi

if start driftwalk "$palette"; then
  expect_picture "driftwalk's trail" "$palette" --trail --size 1280x960
  press space
  sleep 0.5
  if kill -0 "$program_pid" 2>/dev/null; then
    echo "ok: driftwalk goes on after a space"
    expect_picture "driftwalk after a space" "$palette" --size 1280x960
  else
    fail "driftwalk ended on a space"
  fi
  press q
  expect_exit "driftwalk after q"
fi

# A signal ends a program in a window through its own end, with status 128 + the signal, as
# headless; a recording is closed whole.
for signal in TERM:143 INT:130 HUP:129; do
  name=${signal%:*}
  if start wavedrop --record "$work/cut.gif" "$palette"; then
    expect_picture "wavedrop before SIG$name" "$palette" --wavedrop --size 1280x960
    kill -s "$name" "$program_pid"
    expect_exit "wavedrop after SIG$name" 5 "${signal#*:}"
    [[ $(tail -c 1 "$work/cut.gif") == ";" ]] || fail "the recording cut by SIG$name has no GIF trailer"
  fi
done

# The idle editor sleeps until something happens: a signal is such a thing, and ends it at once.
if start tintbench; then
  xdotool mousemove 0 0
  sleep 1  # idle a quarter of a second after the last news, then asleep
  kill -s INT "$program_pid"
  expect_exit "the idle editor after SIGINT" 1 130
fi

# A screenshot that cannot be written is told in one line, and the program goes on.
run_dir=$work/gone
mkdir "$run_dir"
if start driftwalk "$palette"; then
  rmdir "$run_dir"
  press F12
  for _ in $(seq 50); do
    grep -q screenshot "$work/driftwalk.log" && break
    sleep 0.1
  done
  if [[ $(grep -c . "$work/driftwalk.log") -eq 1 ]] && grep -q "cannot save" "$work/driftwalk.log"; then
    ok "a failed screenshot: $(cat "$work/driftwalk.log")"
  else
    fail "a failed screenshot should say so in one line; the program said:"
    cat "$work/driftwalk.log"
  fi
  expect_picture "driftwalk goes on after a failed screenshot" "$palette" --trail --size 1280x960
  press Q
  expect_exit "driftwalk after Q"
fi
run_dir=$work/run

# The editor's pointer: the host draws an arrow, tip at the mouse's pixel, white inside a black
# outline. Screen pixel 100,100 is in the fill with the tip at 99,98 and on the outline with the
# tip at 99,99, whatever the panel shows there.
if [[ -x $bin/tintbench && -f $bin/scr01.dat ]]; then
  if start tintbench; then
    [[ $(window_size) == 1280x960 ]] || fail "tintbench's window is not 1280x960"
    point_at 99 98
    expect_pixel "the pointer's fill under the mouse" 100 100 "255 255 255"
    point_at 99 99
    expect_pixel "the pointer's outline, one row lower" 100 100 "0 0 0"
    "$probe" close "$window"
    expect_exit "tintbench after its window was closed"
  fi
else
  echo "no tintbench with its screen images in $bin: pointer not checked"
fi

finish
