#!/usr/bin/env bash
# The programs in real windows on a virtual X server: what the windows show (colours through
# the colour table, 4:3 at the expected size, black letterbox when resized, the editor's
# pointer), and that a key, a closed window or Q ends a program with status 0.
#
#   window_test.sh DIR_OF_BINARIES [PALETTE_FILE]
#
# DIR_OF_BINARIES holds wavedrop, driftwalk and xwdprobe, and tintbench with its screen images
# if it was built. Without a palette file the test makes one whose 256 colours all differ.
set -u

bin=${1:?usage: window_test.sh DIR_OF_BINARIES [PALETTE_FILE]}
palette=${2:-}
probe=$bin/xwdprobe

for tool in Xvfb xwd xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "window_test: $tool is missing (Debian packages xvfb, x11-apps, xdotool)"
    exit 1
  fi
done
for program in wavedrop driftwalk xwdprobe; do
  [[ -x $bin/$program ]] || { echo "window_test: no $bin/$program"; exit 1; }
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
failures=0

cleanup() {
  [[ -n $program_pid ]] && kill "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Xvfb picks a free display number itself and writes it once it takes connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  sleep 0.1
done
if [[ ! -s $work/display ]]; then
  echo "window_test: Xvfb did not start:"
  cat "$work/xvfb.log"
  exit 1
fi
export DISPLAY=:$(head -n1 "$work/display")
echo "Xvfb on $DISPLAY"

generated=$work/distinct.tbp
"$probe" palette "$generated" || exit 1
[[ -n $palette ]] || palette=$generated

# start NAME ARGS...: runs a program in the background and waits for its window.
window=
program_name=
start() {
  local name=$1
  shift
  program_name=$name
  "$bin/$name" "$@" >"$work/$name.log" 2>&1 &
  program_pid=$!
  window=
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n1)
    [[ -n $window ]] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    fail "$name $* opened no window:"
    cat "$work/$name.log"
    return 1
  fi
}

# shoot FILE: the window's content now.
shoot() { xwd -silent -id "$window" >"$1"; }

# expect_picture WHAT CHECK-OPTIONS...: shoots until the probe is content, for up to 10 s
# (the band needs a couple of seconds to fill the screen), and keeps the last shot.
expect_picture() {
  local what=$1
  shift
  local shot=$work/shot.xwd
  for _ in $(seq 20); do
    shoot "$shot" && "$probe" check "$shot" "$@" >"$work/check.log" && {
      echo "ok: $what: $(tail -n2 "$work/check.log" | head -n1)"
      return 0
    }
    sleep 0.5
  done
  fail "$what"
  cat "$work/check.log"
  "$probe" png "$shot" "$work/last.png" 2>/dev/null &&
    cp "$work/last.png" "${TMPDIR:-/tmp}/window_test_last.png" &&
    echo "  last shot: ${TMPDIR:-/tmp}/window_test_last.png"
  return 1
}

# resize W H: a new window size, all of it on the screen (xwd leaves out what is not); the
# next frame shows it.
resize() {
  xdotool windowmove "$window" 0 0
  xdotool windowsize "$window" "$1" "$2"
  sleep 0.3
}

# press KEY: focus the window and type KEY into it.
press() {
  xdotool mousemove --window "$window" 5 5
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
  xdotool key "$1"
}

# expect_exit WHAT: the program ends with status 0 within 5 s.
expect_exit() {
  local what=$1
  for _ in $(seq 50); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$program_pid" 2>/dev/null; then
    fail "$what: the program is still running after 5 s"
    kill "$program_pid"
    wait "$program_pid" 2>/dev/null
  else
    wait "$program_pid"
    local status=$?
    if [[ $status -eq 0 ]]; then
      echo "ok: $what: exit status 0"
    else
      fail "$what: exit status $status"
      cat "$work/$program_name.log"
    fi
  fi
  program_pid=
}

# The largest 4:3 window that fits 1280 x 1024 is four times 320 x 240.
if start wavedrop "$palette"; then
  expect_picture "wavedrop at its opening size" "$palette" --wavedrop --size 1280x960
  resize 1000 500
  expect_picture "wavedrop resized to 1000x500" "$palette" --wavedrop --size 1000x500
  resize 700 900
  expect_picture "wavedrop resized to 700x900" "$palette" --wavedrop --size 700x900
  press x
  expect_exit "wavedrop after a key"
fi

# Square pixels at scale 2, drawn through SDL's renderer instead of the host's own scaler.
if SDL_RENDER_DRIVER=opengl start wavedrop --scale 2 --aspect off "$generated"; then
  expect_picture "wavedrop --scale 2 --aspect off" "$generated" --aspect off --wavedrop \
    --size 640x400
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

if start driftwalk "$palette"; then
  press Q
  expect_exit "driftwalk after Q"
fi

# The editor's pointer: the host draws an arrow, tip at the mouse's pixel, white inside a black
# outline. Screen pixel 100,100 is in the fill with the tip at 99,98 and on the outline with the
# tip at 99,99, whatever the panel shows there.
if [[ -x $bin/tintbench && -f $bin/scr01.dat ]]; then
  # point_at X Y: the mouse over the middle of screen pixel X, Y of the 1280 x 960 window.
  point_at() { xdotool mousemove --window "$window" $(($1 * 4 + 2)) $(((2 * $2 + 1) * 24 / 10)); }
  # expect_pixel WHAT X Y "R G B": screen pixel X, Y shows that colour within 5 s.
  expect_pixel() {
    local seen=
    for _ in $(seq 25); do
      shoot "$work/shot.xwd" && seen=$("$probe" pixel "$work/shot.xwd" "$2" "$3")
      [[ $seen == "$4" ]] && { echo "ok: $1"; return 0; }
      sleep 0.2
    done
    fail "$1: screen pixel $2,$3 shows ($seen), expected ($4)"
  }
  if start tintbench; then
    [[ $("$probe" size <(xwd -silent -id "$window")) == "1280 960" ]] ||
      fail "tintbench's window is not 1280x960"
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

if [[ $failures -ne 0 ]]; then
  echo "window_test: $failures check(s) failed"
  exit 1
fi
echo "window_test: all checks passed"
