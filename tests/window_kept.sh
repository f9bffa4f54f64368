#!/usr/bin/env bash
# The editor's unsaved work in a real window: each run keeps a file of its own, written while
# it runs, so that a kill loses at most the last seconds; the next run tells what is kept; the
# oldest runs' files go beyond the last 20; the folder is the user's alone, and a link planted
# there by another user is never followed; with no home at all the editor says so.
#
#   window_kept.sh DIR_OF_BINARIES [KILLS]
#
# DIR_OF_BINARIES holds tintbench with its screen images, window_probe and panel_point; KILLS
# is how many runs are killed while they edit (5 unless given).
set -u

bin=${1:?usage: window_kept.sh DIR_OF_BINARIES [KILLS]}
kills=${2:-5}
source "$(dirname "$0")/window_lib.sh"
need tintbench panel_point

state=$work/state/tintbench
black_a=($(button_at 1))
kept_files() { find "$state" -maxdepth 1 -name '*.tbp' 2>/dev/null | sort; }
# A change of colour A: entry `1` of the strip (column 31 + entry) chosen and made black.
change_entry() {
  click $((31 + $1)) 160
  click "${black_a[@]}"
}
# wait_for_log TEXT: the editor's log holds TEXT within 5 s.
wait_for_log() {
  local _
  for _ in $(seq 50); do
    grep -qF "$1" "$work/tintbench.log" && return 0
    sleep 0.1
  done
  return 1
}
# wait_for_title PATTERN: the window's title matches within 5 s.
wait_for_title() {
  local _
  for _ in $(seq 50); do
    [[ $(xdotool getwindowname "$window" 2>/dev/null) == $1 ]] && return 0
    sleep 0.1
  done
  return 1
}

start_xvfb

# ---- Earlier runs' files: the next run tells them, and the oldest go beyond the last 20.
mkdir -p "$state"
for n in $(seq -w 1 22); do
  head -c 768 /dev/zero >"$state/old $n.tbp"
  touch -d "2026-12-01 10:$n:00" "$state/old $n.tbp"
done
if start tintbench; then
  wait_for_title "tintbench - * - unsaved colours kept: LOAD kept1 brings them back" &&
    ok "the title tells of the kept work for a moment" ||
    fail "the title: $(xdotool getwindowname "$window")"
  grep -qF "tintbench: the unsaved colours of 22 earlier runs are kept in $state; LOAD kept1" \
    "$work/tintbench.log" && ok "standard error tells of the kept work" ||
    fail "the editor's words: $(cat "$work/tintbench.log")"
  change_entry 100
  wait_for_title "tintbench \**" || fail "the table did not change: $(xdotool getwindowname "$window")"
  for _ in $(seq 40); do
    [[ $(kept_files | wc -l) -eq 20 ]] && break
    sleep 0.1
  done
  # Kept while it runs, with no end of the run: 21 files of 23 would be one too many.
  if [[ $(kept_files | wc -l) -eq 20 && ! -e "$state/old 01.tbp" && ! -e "$state/old 03.tbp" &&
    -e "$state/old 04.tbp" ]]; then
    ok "the change is kept while the editor runs, and the three oldest files go"
  else
    fail "the state folder holds $(kept_files | wc -l) files: $(kept_files | xargs -d '\n' -n1 basename | xargs)"
  fi
  own=$(find "$state" -maxdepth 1 -name '*.tbp' -newer "$state/old 22.tbp")
  [[ $(stat -c %a "$own" 2>/dev/null) == 600 && $(stat -c %a "$state") == 700 ]] ||
    fail "the kept work is readable by others: $(stat -c '%a %n' "$state" "$own")"
  # The table made the file's again (undone) takes its kept file back.
  press ctrl+z
  for _ in $(seq 40); do
    [[ -e $own ]] || break
    sleep 0.1
  done
  [[ -e $own ]] && fail "the kept file stays after the change is undone" ||
    ok "undoing the change takes its kept file back"
  stop
fi

# ---- Killed while editing, again and again: every file whole, the last change but seconds old.
rm -rf "$state"
torn=0
lagging=0
for run in $(seq "$kills"); do
  touch "$work/marker"
  sleep 0.01
  start tintbench || break
  change_entry $((run % 200 + 10))
  sleep 2.5  # the host keeps a change at most 2 s after it
  [[ -n $(find "$state" -maxdepth 1 -name '*.tbp' -newer "$work/marker" 2>/dev/null) ]] ||
    lagging=$((lagging + 1))
  change_entry $((run % 200 + 11))
  sleep "0.$((RANDOM % 10))"
  kill -9 "$program_pid"
  wait "$program_pid" 2>/dev/null
  program_pid=
  while read -r file; do
    [[ $(stat -c %s "$file") -eq 768 ]] || torn=$((torn + 1))
  done < <(kept_files)
done
# Each run's own file, the 20 newest kept.
kept_runs=$((kills < 20 ? kills : 20))
if [[ $torn -eq 0 && $lagging -eq 0 && $(kept_files | wc -l) -eq $kept_runs ]]; then
  ok "$kills runs killed while editing: each kept its own whole file within 2.5 s"
else
  fail "after $kills kills: $torn torn, $lagging not kept in time, $(kept_files | wc -l) files"
fi

# ---- Two editors at once, started in the same second: each keeps its own file. Windows at
# twice 320 x 240, side by side, so that a click lands in the one it is meant for.
change_in() {
  click_in "$1" $((31 + $2)) 160
  click_in "$1" "${black_a[@]}"
}
rm -rf "$state"
if start tintbench --scale 2; then
  first_pid=$program_pid first_window=$window
  xdotool windowmove --sync "$window" 0 0
  if start tintbench --scale 2; then
    xdotool windowmove --sync "$window" 700 0
    change_in "$window" 60
    change_in "$first_window" 70
    for _ in $(seq 40); do
      [[ $(kept_files | wc -l) -eq 2 ]] && break
      sleep 0.1
    done
    [[ $(kept_files | wc -l) -eq 2 ]] && ok "two editors at once keep a file each" ||
      fail "two editors at once keep $(kept_files | xargs -d '\n' -n1 basename | xargs)"
    stop
  fi
  program_pid=$first_pid
  stop
fi

# ---- No home to keep anything in: said at the start.
launcher=(env -u HOME -u XDG_STATE_HOME)
if start tintbench; then
  wait_for_log "cannot be kept"
  grep -qxF "tintbench: unsaved work cannot be kept: neither XDG_STATE_HOME nor HOME is set" \
    "$work/tintbench.log" && ok "with no home the editor says unsaved work cannot be kept" ||
    fail "with no home: $(cat "$work/tintbench.log")"
  stop
fi
launcher=()

# ---- A write cut short by the file size limit is told for what it is. The limit leaves room
# for the log, not for a kept table's 768 bytes.
rm -rf "$state"
launcher=(prlimit --fsize=700)
if start tintbench; then
  change_entry 80
  wait_for_log "cannot keep"
  grep -qF "tintbench: cannot keep your unsaved colours in '$state': File too large" \
    "$work/tintbench.log" && ok "a kept table past the file size limit is told as such" ||
    fail "past the file size limit: $(cat "$work/tintbench.log")"
  stop
fi
launcher=()

# ---- Another user's link in the folder's place is not followed (only root can plant one).
if [[ $(id -u) -eq 0 ]] && id nobody >/dev/null 2>&1; then
  rm -rf "$state"
  mkdir -p "$work/elsewhere"
  ln -s "$work/elsewhere" "$state"
  chown -h nobody "$state"
  if start tintbench; then
    change_entry 50
    wait_for_title "tintbench \**"
    "$probe" close "$window"
    expect_exit "closed with a change" 2
    if [[ -z $(ls -A "$work/elsewhere") ]] &&
      grep -qF "cannot keep your unsaved colours in '$state': a link of another user's" \
        "$work/tintbench.log"; then
      ok "another user's link is not followed, and the editor says why"
    else
      fail "the planted link: $(ls -A "$work/elsewhere" | xargs); $(cat "$work/tintbench.log")"
    fi
  fi
fi

finish
