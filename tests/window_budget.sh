#!/usr/bin/env bash
# What a real window costs on a virtual X server, in a window of 1280 x 960:
#  - the idle editor: at most 0.2% of one core and at most 5 wake-ups a second over 5 s, and,
#    once it has gone to sleep, at most 0.005% and 0.2 wake-ups a second over 10 s (it sleeps
#    until something happens: two wake-ups at most in the span, CPU time of half a millisecond),
#    beside xclock, an X client that sleeps until its next minute, measured over the same span;
#  - wavedrop: at most 10% of one core, with the renderer SDL would pick and with
#    SDL_RENDER_DRIVER=software alike (the host's own scaler draws either way: 5 to 8% here,
#    where SDL's software renderer took 35 to 50%), and at most 4% with its window at 1 x 1 or
#    minimised (it has next to nothing to draw then), after which the picture comes back;
#  - each program at most 30 MB at its peak and one thread;
#  - the editor's first frame at most 1.3 times as long after its start as a least SDL program's
#    one frame in a window of the same size (window_reference): seven rounds of one start each,
#    one straight after the other, and the median of the rounds' ratios;
#  - frame pacing, from the host's frame log: frames in order and none older than the last, frames
#    come at least 50 a second while wavedrop runs, and each of the editor's rotations is shown.
# CPU time is the scheduler's (/proc/PID/task/*/schedstat, in ns), wake-ups are its voluntary
# context switches (/proc/PID/task/*/status), peak memory VmHWM; each figure is printed.
#  - with the CRT look wavedrop takes at most 3 times the CPU it takes without;
#  - a 1024 x 1024 --picture with four ranges cycling 40 steps a second takes at most 1.5 times
#    the CPU of the same picture while the editor's ROTATE turns the table 40 times a second.
#
#   window_budget.sh DIR_OF_BINARIES PALETTE_FILE
set -u

bin=${1:?usage: window_budget.sh DIR_OF_BINARIES PALETTE_FILE}
palette=${2:?usage: window_budget.sh DIR_OF_BINARIES PALETTE_FILE}
[[ $palette == /* ]] || palette=$PWD/$palette
source "$(dirname "$0")/window_lib.sh"
need tintbench wavedrop panel_point window_reference
start_xvfb

idle_percent=0.2
idle_wakeups=5       # a second
asleep_percent=0.005 # the idle editor once asleep
asleep_wakeups=0.2   # a second
asleep_span_s=10
wavedrop_percent=10
undrawn_percent=4    # wavedrop with a window of 1 x 1 or none to draw into
peak_kb=$((30 * 1024))
start_ratio=1.3      # the editor's first frame over window_reference's
rotate=($(button_at 24))  # << ROTATE <<

# within_budget WHAT PERCENT [WAKEUPS]: over the next 5 s the program uses at most PERCENT of
# one core, and wakes at most WAKEUPS times a second when that is given.
within_budget() {
  local what=$1 percent=$2 most_wakeups=${3:-}
  running || { fail "$what: the program is not running"; return 1; }
  local cpu0 wake0 t0 cpu1 wake1 t1
  cpu0=$(cpu_ns) wake0=$(wakeups) t0=${EPOCHREALTIME/./}
  sleep 5  # the span measured
  cpu1=$(cpu_ns) wake1=$(wakeups) t1=${EPOCHREALTIME/./}
  running || { fail "$what: the program ended"; return 1; }
  local used rate
  used=$(awk -v ns=$((cpu1 - cpu0)) -v us=$((t1 - t0)) 'BEGIN { printf "%.3f", ns / 10 / us }')
  rate=$(awk -v n=$((wake1 - wake0)) -v us=$((t1 - t0)) 'BEGIN { printf "%.1f", n * 1e6 / us }')
  local seen="$used% of one core, $rate wake-ups a second"
  if ! awk -v u="$used" -v p="$percent" 'BEGIN { exit !(u <= p) }'; then
    fail "$what: $seen; over the budget of $percent%"
  elif [[ -n $most_wakeups ]] && ! awk -v r="$rate" -v w="$most_wakeups" 'BEGIN { exit !(r <= w) }'; then
    fail "$what: $seen; over the budget of $most_wakeups wake-ups a second"
  else
    ok "$what: $seen (budget $percent%${most_wakeups:+, $most_wakeups wake-ups})"
  fi
}

# cpu_ns_of PID, wakeups_of PID: cpu_ns and wakeups of another process.
cpu_ns_of() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ t += $1 } END { printf "%.0f\n", t }'; }
wakeups_of() {
  cat /proc/"$1"/task/*/status 2>/dev/null |
    awk '/^voluntary_ctxt_switches:/ { n += $2 } END { printf "%.0f\n", n }'
}

# asleep_beside_xclock WHAT: over asleep_span_s the program uses at most asleep_percent of one
# core and wakes at most asleep_wakeups a second; xclock's figures over the same span are
# printed beside as the yardstick of an X client that has nothing to do.
asleep_beside_xclock() {
  local what=$1 clock_pid
  running || { fail "$what: the program is not running"; return 1; }
  if ! command -v xclock >/dev/null; then
    fail "$what: xclock (x11-apps) is not installed"
    return 1
  fi
  xclock -geometry 100x100+1000+800 >/dev/null 2>&1 &
  clock_pid=$!
  sleep 1  # xclock maps its window and goes to sleep
  local cpu0 wake0 ccpu0 cwake0 t0 cpu1 wake1 ccpu1 cwake1 t1
  cpu0=$(cpu_ns) wake0=$(wakeups) ccpu0=$(cpu_ns_of $clock_pid) cwake0=$(wakeups_of $clock_pid)
  t0=${EPOCHREALTIME/./}
  sleep "$asleep_span_s"
  cpu1=$(cpu_ns) wake1=$(wakeups) ccpu1=$(cpu_ns_of $clock_pid) cwake1=$(wakeups_of $clock_pid)
  t1=${EPOCHREALTIME/./}
  kill "$clock_pid" 2>/dev/null
  wait "$clock_pid" 2>/dev/null
  running || { fail "$what: the program ended"; return 1; }
  local used rate clock_used clock_rate
  used=$(awk -v ns=$((cpu1 - cpu0)) -v us=$((t1 - t0)) 'BEGIN { printf "%.4f", ns / 10 / us }')
  rate=$(awk -v n=$((wake1 - wake0)) -v us=$((t1 - t0)) 'BEGIN { printf "%.2f", n * 1e6 / us }')
  clock_used=$(awk -v ns=$((ccpu1 - ccpu0)) -v us=$((t1 - t0)) 'BEGIN { printf "%.4f", ns / 10 / us }')
  clock_rate=$(awk -v n=$((cwake1 - cwake0)) -v us=$((t1 - t0)) 'BEGIN { printf "%.2f", n * 1e6 / us }')
  local seen="$used% of one core, $rate wake-ups a second over ${asleep_span_s} s (xclock beside it: $clock_used%, $clock_rate a second)"
  if ! awk -v u="$used" -v p="$asleep_percent" -v r="$rate" -v w="$asleep_wakeups" \
    'BEGIN { exit !(u <= p && r <= w) }'; then
    fail "$what: $seen; over the budget of $asleep_percent% and $asleep_wakeups wake-ups"
  else
    ok "$what: $seen (budget $asleep_percent%, $asleep_wakeups wake-ups)"
  fi
}

# within_memory WHAT: the program's peak resident memory and its threads are within budget.
within_memory() {
  local peak threads seen
  peak=$(status_of VmHWM) threads=$(status_of Threads)
  seen="peak resident memory $peak kB, $threads thread(s) (budget $peak_kb kB, 1 thread)"
  if [[ $peak -le $peak_kb && $threads -eq 1 ]]; then
    ok "$1: $seen"
  else
    fail "$1: $seen"
  fi
}

# first_frame_us COMMAND...: microseconds from the start of COMMAND in run_dir to the first frame
# its frame log tells of, after which the command is ended; nothing if no frame came in 10 s.
first_frame_us() {
  local fifo=$work/first_frame.fifo fd line started shown=
  rm -f "$fifo" && mkfifo "$fifo"
  exec {fd}<>"$fifo"  # open both ways: the program's open does not wait, and a read can time out
  started=${EPOCHREALTIME/./}
  (cd "$run_dir" && TINTBENCH_FRAME_LOG=$fifo exec "$@") >/dev/null 2>&1 &
  local pid=$!
  read -r -t 10 -u "$fd" line && shown=${EPOCHREALTIME/./}
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  exec {fd}>&-
  [[ -n $shown ]] && echo $((shown - started))
}

# spread MICROSECONDS...: "min / median / max ms".
spread() {
  printf '%s\n' "$@" | sort -n |
    awk '{ v[NR] = $1 } END { printf "%.0f / %.0f / %.0f ms", v[1] / 1e3, v[int((NR + 1) / 2)] / 1e3, v[NR] / 1e3 }'
}
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# band WHAT: the window shows wavedrop's band at 1280 x 960; `band_state` keeps where it was.
band_state=
band() {
  expect_picture "$1" "$palette" --wavedrop --size 1280x960 &&
    band_state=$(grep '^band:' "$work/check.log")
}

# ---- The idle editor, the pointer off its window.
mkdir "$work/reference"
panel_picture "$work/reference"
if start tintbench; then
  point_at 300 10
  expect_shows "the editor shows its panel" "$work/reference/panel.png" 300 10
  xdotool mousemove 0 0
  sleep 1  # the editor takes itself for idle a quarter of a second after the last news
  within_budget "the idle editor" "$idle_percent" "$idle_wakeups"
  asleep_beside_xclock "the idle editor, asleep"
  within_memory "tintbench"
  "$probe" close "$window"
  expect_exit "tintbench closed"
fi

# ---- wavedrop: in a window of 1280 x 960, of 1 x 1, minimised, and restored.
if start wavedrop "$palette"; then
  band "wavedrop draws its band"
  within_budget "wavedrop" "$wavedrop_percent"
  within_memory "wavedrop"

  before=$band_state
  if resize 1 1; then
    within_budget "wavedrop in a 1x1 window" "$undrawn_percent"
    resize 1280 960 && band "wavedrop resized back to 1280x960"
    [[ $band_state != "$before" ]] || fail "wavedrop did not move on in the 1x1 window"
  fi

  # A window manager unmaps a minimised window; on a bare X server the test does it itself.
  before=$band_state
  xdotool windowminimize "$window" 2>/dev/null
  xdotool windowunmap "$window"
  for _ in $(seq 50); do
    xdotool search --onlyvisible --pid "$program_pid" >/dev/null 2>&1 || break
    sleep 0.1
  done
  within_budget "wavedrop minimised" "$undrawn_percent"
  xdotool windowmap "$window"
  band "wavedrop restored"
  [[ $band_state != "$before" ]] || fail "wavedrop did not move on while minimised"
  press x
  expect_exit "wavedrop after a key"
fi

# ---- wavedrop with SDL's software renderer asked for: the host's own scaler draws instead.
if SDL_RENDER_DRIVER=software start wavedrop "$palette"; then
  band "wavedrop with SDL_RENDER_DRIVER=software"
  within_budget "wavedrop with SDL_RENDER_DRIVER=software" "$wavedrop_percent"
  within_memory "wavedrop with SDL_RENDER_DRIVER=software"
  press x
  expect_exit "wavedrop after a key"
fi

# ---- Start-up: the editor's first frame against window_reference's, started in turn.
editor_us=()
reference_us=()
for _ in 1 2 3 4 5 6 7; do
  editor_us+=($(first_frame_us "$bin/tintbench"))
  reference_us+=($(first_frame_us "$bin/window_reference" 1280 960))
done
if [[ ${#editor_us[@]} -ne 7 || ${#reference_us[@]} -ne 7 ]]; then
  fail "start-up: only ${#editor_us[@]} and ${#reference_us[@]} of 7 first frames came"
else
  # The ratio is taken round by round, each of the pair started straight after the other, and
  # the median of those held to the budget: a moment of load elsewhere then falls on both sides
  # of one ratio, not on one side of the medians.
  ratios=()
  for i in "${!editor_us[@]}"; do
    ratios+=($(awk -v a="${editor_us[$i]}" -v b="${reference_us[$i]}" 'BEGIN { printf "%.4f", a / b }'))
  done
  ratio=$(awk -v r="$(median "${ratios[@]}")" 'BEGIN { printf "%.2f", r }')
  seen="the editor's first frame $(spread "${editor_us[@]}") after its start, window_reference's $(spread "${reference_us[@]}"): $ratio times, the median of the rounds' ratios"
  if awk -v r="$ratio" -v most="$start_ratio" 'BEGIN { exit !(r <= most) }'; then
    ok "start-up: $seen (budget $start_ratio)"
  else
    fail "start-up: $seen, over the budget of $start_ratio"
  fi
fi

# check_frames LOG: the frames are numbered 1, 2, ... in increasing program time, and no frame
# shows an older colour table than the frame before it.
check_frames() {
  awk '
    $1 != NR { printf "FAIL: line %d is frame %s\n", NR, $1; bad = 1; exit }
    NR > 1 && $2 <= time { printf "FAIL: frame %d at %d ns, not after %d ns\n", NR, $2, time; bad = 1 }
    NR > 1 && $3 < serial { if (stale++ < 5) printf "FAIL: frame %d shows colours %d, older than %d\n", NR, $3, serial; bad = 1 }
    { time = $2; serial = $3 }
    END { if (NR == 0) { print "FAIL: no frames"; bad = 1 } exit bad }' "$1"
}

# ---- wavedrop changes the colour table every 10 ms: frames at the display's pace.
log=$work/wavedrop_frames.log
if TINTBENCH_FRAME_LOG=$log start wavedrop "$palette"; then
  band "wavedrop with a frame log"
  sleep 3  # the span measured
  press x
  expect_exit "wavedrop after a key"
  if check_frames "$log" >"$work/frames.out"; then
    ok "each of wavedrop's $(wc -l <"$log") frames are in order, each as new as the one before"
  else
    fail "wavedrop's frames:"
    cat "$work/frames.out"
  fi
  # From half a second on: the band is moving by then.
  rate=$(awk 'NR == 1 { t0 = $2 } $2 - t0 >= 5e8 { if (!n++) first = $2; last = $2 }
    END { printf "%.1f", (n > 1 ? (n - 1) / ((last - first) / 1e9) : 0) }' "$log")
  if awk -v r="$rate" 'BEGIN { exit !(r >= 50) }'; then
    ok "wavedrop: $rate frames a second"
  else
    fail "wavedrop: only $rate frames a second"
  fi
fi

# ---- The editor's rotation changes nothing but the colour table, every 25 ms: each rotation
# (254 writes) is shown in a frame of its own.
log=$work/tintbench_frames.log
run_dir=$work/rotate
mkdir "$run_dir"
if TINTBENCH_FRAME_LOG=$log start tintbench; then
  point_at 300 10
  expect_shows "the editor shows its panel" "$work/reference/panel.png" 300 10
  point_at "${rotate[@]}"
  xdotool mousedown 1
  sleep 1  # the span measured
  xdotool mouseup 1
  "$probe" close "$window"
  expect_exit "tintbench closed after rotating"
  if check_frames "$log" >"$work/frames.out"; then
    ok "each of the editor's $(wc -l <"$log") frames are in order, each as new as the one before"
  else
    fail "the editor's frames:"
    cat "$work/frames.out"
  fi
  # Between the first and the last frame one rotation on, each frame is one rotation on.
  if verdict=$(awk 'NR > 1 { step[NR] = $3 - serial } { serial = $3 }
    END {
      for (i = 2; i <= NR; ++i) if (step[i] == 254) { if (!first) first = i; last = i; ++shown }
      if (shown < 10) { printf "only %d frames one rotation on", shown; exit 1 }
      for (i = first; i <= last; ++i) if (step[i] != 254) { printf "frame %d is %d writes on", i, step[i]; exit 1 }
      printf "%d", shown }' "$log"); then
    ok "each of the $verdict rotations is shown in a frame of its own"
  else
    fail "rotations and frames: $verdict"
  fi
fi

# ---- The CRT look at 1280 x 960: wavedrop with it and without, side by side over the same 5 s
# (the look's window over the other), the look at most 3 times the CPU of the plain presenter.
crt_times=3
if start wavedrop "$palette"; then
  band "wavedrop without the look"
  plain_pid=$program_pid
  plain_window=$window
  if start wavedrop --crt "$palette"; then
    sleep 1  # past the look's tables
    ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
    plain_before=$(ticks_of "$plain_pid")
    crt_before=$(ticks_of "$program_pid")
    sleep 5  # the span measured
    plain_used=$(($(ticks_of "$plain_pid") - plain_before))
    crt_used=$(($(ticks_of "$program_pid") - crt_before))
    verdict="wavedrop with the CRT look: $crt_used ticks in 5 s, without it $plain_used"
    times=$(awk -v c="$crt_used" -v p="$plain_used" 'BEGIN { printf "%.2f", (p > 0 ? c / p : 99) }')
    if awk -v x="$times" -v t="$crt_times" 'BEGIN { exit !(x <= t) }'; then
      ok "$verdict: $times times (budget $crt_times)"
    else
      fail "$verdict: $times times, over the budget of $crt_times"
    fi
    press x
    expect_exit "wavedrop with the look after a key"
  fi
  program_pid=$plain_pid
  window=$plain_window
  press x
  expect_exit "wavedrop without the look after a key"
fi

# ---- The picture's colour cycling: four ranges of a 1024 x 1024 picture turning 40 steps a
# second against the same picture following the editor's ROTATE (a rotation every 25 ms), each
# over 5 s, the editor at twice 320 x 240 beside its picture.
cycle_times=1.5
run_dir=$work/cycle
mkdir "$run_dir"
/usr/bin/python3 -c "
from PIL import Image
im = Image.new('P', (1024, 1024))
im.putdata([(x * 7 + y) % 256 for y in range(1024) for x in range(1024)])
im.putpalette([0] * 768)
im.save('$run_dir/big.png')" || fail "Pillow (python3-pil) made no picture"
# main_window: the editor's window of the two the program has open.
main_window() {
  local _ found
  for _ in $(seq 50); do
    found=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null |
      while read -r id; do
        [[ $(xdotool getwindowname "$id") == "tintbench: big.png"* ]] || echo "$id"
      done | head -n1)
    [[ -n $found ]] && { echo "$found"; return; }
    sleep 0.1
  done
}
span_cpu_ns() {
  local cpu0
  cpu0=$(cpu_ns)
  sleep 5  # the span measured
  echo $(($(cpu_ns) - cpu0))
}
cycling_ns=
rotating_ns=
if start tintbench --scale 2 --picture big.png --cycle 16-31:40 --cycle 32-63:40:reverse \
  --cycle 64-127:40 --cycle 128-191:40:reverse; then
  window=$(main_window)
  xdotool mousemove 0 0
  sleep 1  # both windows shown
  cycling_ns=$(span_cpu_ns)
  # Stopped by Space in the picture window, nothing turns: the editor is as idle as without.
  main=$window
  window=$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^tintbench: big.png' | head -n1)
  press space
  xdotool mousemove 0 0
  sleep 1
  within_budget "the idle editor, its picture's cycling stopped" "$idle_percent" "$idle_wakeups"
  window=$main
  "$probe" close "$window"
  expect_exit "tintbench closed after cycling"
fi
if start tintbench --scale 2 --picture big.png; then
  window=$(main_window)
  sleep 1
  xdotool mousemove --window "$window" $((rotate[0] * 2 + 1)) $(((2 * rotate[1] + 1) * 12 / 10))
  xdotool mousedown 1
  sleep 0.5  # the button's wait before it repeats
  rotating_ns=$(span_cpu_ns)
  xdotool mouseup 1
  "$probe" close "$window"
  expect_exit "tintbench closed after rotating"
fi
if [[ -n $cycling_ns && -n $rotating_ns ]]; then
  times=$(awk -v c="$cycling_ns" -v r="$rotating_ns" 'BEGIN { printf "%.2f", (r > 0 ? c / r : 99) }')
  verdict="four ranges cycling a 1024 x 1024 picture: $((cycling_ns / 1000000)) ms of CPU in 5 s, ROTATE on the same picture $((rotating_ns / 1000000)) ms"
  if awk -v x="$times" -v t="$cycle_times" 'BEGIN { exit !(x <= t) }'; then
    ok "$verdict: $times times (budget $cycle_times)"
  else
    fail "$verdict: $times times, over the budget of $cycle_times"
  fi
fi

finish
