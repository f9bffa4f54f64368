# The parts the real-window tests share: a virtual X server, one program at a time in a window
# on it, checks of what the window shows and waits that retry instead of sleeping a fixed time.
#
# Source it with `bin` set to the directory of the binaries. It makes `work` (removed on exit),
# `run_dir` (where programs start; empty at first), and sets DISPLAY.

bin=$(cd "$bin" && pwd) || exit 1
source "$(dirname "${BASH_SOURCE[0]}")/script_lib.sh"
probe=$bin/window_probe
work=$(mktemp -d)
run_dir=$work/run
mkdir -p "$run_dir"
xvfb_pid=
program_pid=
failures=0

cleanup() {
  [[ -n $program_pid ]] && kill -9 "$program_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

ok() { echo "ok: $*"; }

# need PROGRAM...: the test's binaries and tools are there, or it cannot run at all.
need() {
  local tool
  for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null && continue
    echo "$(basename "$0"): $tool is missing (Debian packages xvfb, xdotool)"
    exit 1
  done
  for tool in window_probe "$@"; do
    [[ -x $bin/$tool ]] || { echo "$(basename "$0"): no $bin/$tool"; exit 1; }
  done
}

# Xvfb picks a free display number itself and writes it once it takes connections.
#   start_xvfb [WIDTHxHEIGHT]   the screen's size, 1280x1024 unless given
# The file is emptied here, before Xvfb starts: the redirection below empties it only once the
# background shell runs, and a test that starts a second server could otherwise read the first
# one's number before then, a display gone or by then another test's.
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  local _
  for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.1
  done
  if [[ ! -s $work/display ]]; then
    echo "$(basename "$0"): Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
  fi
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
  echo "Xvfb on $DISPLAY"
}

# start NAME ARGS...: runs a program in run_dir in the background and waits for its window.
# The array `launcher`, when set, is the command that starts it (`prlimit --fsize=700`, say).
window=
program_name=
launcher=()
start() {
  local name=$1
  shift
  program_name=$name
  # What a run keeps for the user goes to a folder of the test's, never the user's own.
  (cd "$run_dir" && XDG_STATE_HOME=$work/state exec "${launcher[@]}" "$bin/$name" "$@") \
    >"$work/$name.log" 2>&1 &
  program_pid=$!
  window=
  local _
  for _ in $(seq 100); do
    window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n1)
    [[ -n $window ]] && break
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [[ -z $window ]]; then
    fail "$name $* opened no window:"
    cat "$work/$name.log"
    stop
    return 1
  fi
}

# panel_picture DIR: DIR/panel.png, the editor's panel as a headless shot writes it (an indexed
# PNG whose indexes are the panel's pixels, so that its palette strip shows entries 1..254);
# the test ends where the run fails.
panel_picture() {
  (cd "$1" && printf 'wait 100\nshot panel.png\n' >shot.txt &&
    "$bin/tintbench" --headless shot.txt) || {
    fail "the headless run for the picture failed"
    finish
  }
}

# start_with_picture PICTURE ARGS...: the editor in run_dir at twice 320 x 240 with --picture
# PICTURE and ARGS, once both its windows show: `picture` is the picture's window, `main` the
# editor's. The test ends where either does not come.
picture=
main=
start_with_picture() {
  local name=$1 _
  start tintbench --scale 2 --picture "$@" || finish
  picture=
  main=
  for _ in $(seq 50); do
    picture=$(xdotool search --all --onlyvisible --pid "$program_pid" \
      --name "^tintbench: $(basename "$name")" 2>/dev/null | head -n1)
    main=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null |
      grep -vx "${picture:-none}" | head -n1)
    [[ -n $picture && -n $main ]] && break
    sleep 0.1
  done
  if [[ -z $picture || -z $main ]]; then
    fail "tintbench --picture opened no second window"
    finish
  fi
}

# expect_title WHAT WANT: the picture window's title is WANT within 5 s.
expect_title() {
  local title= _
  for _ in $(seq 25); do
    title=$(xdotool getwindowname "$picture")
    [[ $title == "$2" ]] && { ok "$1"; return 0; }
    sleep 0.2
  done
  fail "$1: the picture window's title is '$title', not '$2'"
}

# captures_differ [NAME]: two captures of the picture window half a second apart differ; they
# are kept in work as NAME-first.png and NAME-second.png (NAME "capture" unless given).
captures_differ() {
  local name=${1:-capture}
  "$probe" save "$picture" "$work/$name-first.png" && sleep 0.5 &&
    "$probe" save "$picture" "$work/$name-second.png" &&
    ! cmp -s "$work/$name-first.png" "$work/$name-second.png"
}

# In a window at twice 320 x 240 (start_with_picture's): at WINDOW X Y puts the mouse over the
# middle of screen pixel X, Y; click_in WINDOW X Y presses there, shorter than the 200 ms the
# editor's buttons wait.
at() { xdotool mousemove --window "$1" $(($2 * 2 + 1)) $(((2 * $3 + 1) * 12 / 10)); }
click_in() {
  at "$@"
  xdotool mousedown 1 sleep 0.1 mouseup 1
}

# stop: ends the running program, if any, the hard way.
stop() {
  [[ -n $program_pid ]] || return 0
  kill -9 "$program_pid" 2>/dev/null
  wait "$program_pid" 2>/dev/null
  program_pid=
}

running() { kill -0 "$program_pid" 2>/dev/null; }

# expect_picture WHAT CHECK-OPTIONS...: checks the window until the probe is content, for up
# to 10 s (the band needs a couple of seconds to fill the screen), and keeps a shot if not.
expect_picture() {
  local what=$1 _
  shift
  for _ in $(seq 20); do
    "$probe" check "$window" "$@" >"$work/check.log" && {
      ok "$what: $(tail -n2 "$work/check.log" | head -n1)"
      return 0
    }
    sleep 0.5
  done
  fail "$what"
  cat "$work/check.log"
  keep_shot
  return 1
}

# keep_shot: after a failed check, the window's content as a PNG where it outlives the test.
keep_shot() {
  local kept
  kept=${TMPDIR:-/tmp}/$(basename "$0" .sh)_last.png
  "$probe" save "$window" "$kept" 2>/dev/null && echo "  last shot: $kept"
}

# window_size: "WxH" of the window now.
window_size() { xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ {print $2}'; }

# resize W H: a new window size, all of it on the screen (the server keeps no pixels of what is
# not); waits until the window has that size.
resize() {
  xdotool windowmove "$window" 0 0
  xdotool windowsize "$window" "$1" "$2"
  local _
  for _ in $(seq 50); do
    [[ $(window_size) == "$1x$2" ]] && return 0
    sleep 0.1
  done
  fail "the window did not become $1x$2"
  return 1
}

# press KEY: focus the window and type KEY into it.
press() {
  focus
  xdotool key "$1"
}

focus() {
  xdotool mousemove --window "$window" 5 5
  timeout 5 xdotool windowfocus --sync "$window" 2>/dev/null
}

# expect_exit WHAT [SECONDS [STATUS]]: the program ends with STATUS (0 by default) within
# SECONDS (5 by default).
expect_exit() {
  local what=$1 tenths=$((${2:-5} * 10)) want=${3:-0} _
  for _ in $(seq "$tenths"); do
    running || break
    sleep 0.1
  done
  if running; then
    fail "$what: the program is still running after ${2:-5} s"
    stop
    return 1
  fi
  wait "$program_pid"
  local status=$?
  program_pid=
  if [[ $status -ne $want ]]; then
    fail "$what: exit status $status, not $want"
    cat "$work/$program_name.log"
    return 1
  fi
  ok "$what: exit status $status"
}

# wait_for_file FILE: FILE exists within 5 s.
wait_for_file() {
  local _
  for _ in $(seq 50); do
    [[ -e $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

# expect_shows WHAT PICTURE X Y: within 5 s the window shows PICTURE, but for the pointer with
# its tip at screen pixel X, Y.
expect_shows() {
  local _
  for _ in $(seq 25); do
    "$probe" shows "$window" "$2" --pointer "$3" "$4" >"$work/shows.log" && {
      ok "$1"
      return 0
    }
    sleep 0.2
  done
  fail "$1:"
  cat "$work/shows.log"
  keep_shot
  return 1
}

# expect_png WHAT FILE WxH [PNGCHECK-OPTIONS...]: FILE is there within 5 s, written out in full
# as a screenshot of that size.
expect_png() {
  local what=$1 file=$2 _
  shift 2
  for _ in $(seq 50); do
    "$probe" pngcheck "$file" "$@" >"$work/pngcheck.log" 2>&1 && {
      ok "$what: $(cat "$work/pngcheck.log")"
      return 0
    }
    sleep 0.1
  done
  fail "$what:"
  cat "$work/pngcheck.log"
  return 1
}

# cpu_ns: the CPU time all the program's threads have used so far, in ns, as the scheduler
# counts it.
cpu_ns() { cat /proc/"$program_pid"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f\n", t }'; }

# wakeups: how often the program's threads have gone to sleep so far (each sleep ends in a
# wake-up): their voluntary context switches.
wakeups() {
  cat /proc/"$program_pid"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches:/ { n += $2 } END { printf "%.0f\n", n }'
}

# status_of FIELD: a field of the program's /proc status (VmHWM in kB, Threads, ...).
status_of() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$program_pid/status"; }

# The editor's window at four times 320 x 240: screen pixel X, Y and its neighbours.
# point_at X Y: the mouse over the middle of screen pixel X, Y.
point_at() { xdotool mousemove --window "$window" $(($1 * 4 + 2)) $(((2 * $2 + 1) * 24 / 10)); }

# button_at CODE: "X Y", the middle pixel of the editor's panel button CODE (needs panel_point).
button_at() { "$bin/panel_point" "$1"; }

# click X Y: a press the editor sees but shorter than the 200 ms its buttons wait.
click() {
  point_at "$1" "$2"
  xdotool mousedown 1 sleep 0.1 mouseup 1
}

# colour_at X Y: "R G B" that screen pixel X, Y shows now.
colour_at() { "$probe" pixel "$window" "$1" "$2"; }

# expect_pixel WHAT X Y "R G B": screen pixel X, Y shows that colour within 5 s.
expect_pixel() {
  local seen='' _
  for _ in $(seq 25); do
    seen=$(colour_at "$2" "$3")
    [[ $seen == "$4" ]] && { ok "$1"; return 0; }
    sleep 0.2
  done
  fail "$1: screen pixel $2,$3 shows ($seen), expected ($4)"
  return 1
}

# finish: the verdict.
finish() {
  if [[ $failures -ne 0 ]]; then
    echo "$(basename "$0"): $failures check(s) failed"
    exit 1
  fi
  echo "$(basename "$0"): all checks passed"
  exit 0
}
