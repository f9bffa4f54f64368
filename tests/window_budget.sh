#!/usr/bin/env bash
# What a real window costs on a virtual X server: an idle editor stays within 2% of one core
# and a running wavedrop within 10%, and within 4% with its window at 1 x 1 or minimised (it
# has next to nothing to draw then), after which the picture comes back; the peak memory of
# each is printed. Frame pacing from the host's
# frame log: every frame shows the newest colour table, frames come at least 50 a second
# while wavedrop runs, and each of the editor's rotations is shown. With the CRT look wavedrop
# takes at most 3 times the CPU it takes without.
#
#   window_budget.sh DIR_OF_BINARIES PALETTE_FILE
set -u

bin=${1:?usage: window_budget.sh DIR_OF_BINARIES PALETTE_FILE}
palette=${2:?usage: window_budget.sh DIR_OF_BINARIES PALETTE_FILE}
[[ $palette == /* ]] || palette=$PWD/$palette
source "$(dirname "$0")/window_lib.sh"
need tintbench wavedrop panel_point
start_xvfb

ticks_per_second=$(getconf CLK_TCK)
idle_percent=2
wavedrop_percent=10
undrawn_percent=4  # wavedrop with a window of 1 x 1 or none to draw into
rotate=($(button_at 24))  # << ROTATE <<

# within_budget WHAT PERCENT: over the next 5 s the program uses at most PERCENT of one core.
within_budget() {
  local what=$1 percent=$2 before after started ended
  running || { fail "$what: the program is not running"; return 1; }
  before=$(cpu_ticks)
  started=$(date +%s%N)
  sleep 5  # the span measured
  after=$(cpu_ticks)
  ended=$(date +%s%N)
  running || { fail "$what: the program ended"; return 1; }
  local used
  used=$(awk -v t=$((after - before)) -v hz="$ticks_per_second" -v ns=$((ended - started)) \
    'BEGIN { printf "%.2f", 100 * t / hz / (ns / 1e9) }')
  if awk -v u="$used" -v p="$percent" 'BEGIN { exit !(u <= p) }'; then
    ok "$what: $used% of one core ($((after - before)) ticks in 5 s; budget $percent%)"
  else
    fail "$what: $used% of one core ($((after - before)) ticks in 5 s), over the budget of $percent%"
  fi
}

# band WHAT: the window shows wavedrop's band at 1280 x 960; `band_state` keeps where it was.
band_state=
band() {
  expect_picture "$1" "$palette" --wavedrop --size 1280x960 &&
    band_state=$(grep '^band:' "$work/check.log")
}

# ---- The idle editor, the pointer off its window.
mkdir "$work/reference"
printf 'wait 100\nshot panel.png\n' >"$work/reference/script.txt"
(cd "$work/reference" && "$bin/tintbench" --headless script.txt) || {
  fail "the headless run for the reference panel failed"
  finish
}
if start tintbench; then
  point_at 300 10
  expect_shows "the editor shows its panel" "$work/reference/panel.png" 300 10
  xdotool mousemove 0 0
  within_budget "the idle editor" "$idle_percent"
  echo "tintbench: peak resident memory $(peak_memory)"
  "$probe" close "$window"
  expect_exit "tintbench closed"
fi

# ---- wavedrop: in a window of 1280 x 960, of 1 x 1, minimised, and restored.
if start wavedrop "$palette"; then
  band "wavedrop draws its band"
  within_budget "wavedrop" "$wavedrop_percent"
  echo "wavedrop: peak resident memory $(peak_memory)"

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

# check_frames LOG: every frame shows the colour table as it was when the frame began, and
# the frames are numbered 1, 2, ... in increasing program time.
check_frames() {
  awk '
    $1 != NR { printf "FAIL: line %d is frame %s\n", NR, $1; bad = 1; exit }
    NR > 1 && $2 <= time { printf "FAIL: frame %d at %d ns, not after %d ns\n", NR, $2, time; bad = 1 }
    $3 != $4 { if (stale++ < 5) printf "FAIL: frame %d shows colours %d, the newest are %d\n", NR, $3, $4; bad = 1 }
    { time = $2 }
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
    ok "each of wavedrop's $(wc -l <"$log") frames shows the newest colour table"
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
    ok "each of the editor's $(wc -l <"$log") frames shows the newest colour table"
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

finish
