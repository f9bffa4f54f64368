#!/usr/bin/env bash
# The same scripts, run by the desktop programs and by their WebAssembly builds under node,
# must give the same bytes: shots, dumps, recordings, saved palettes, converted files, what
# the programs say and their exit status.
# Usage: fidelity.sh NATIVE_BIN WEB_BIN SOURCE_DIR
#   NATIVE_BIN  the desktop build's bin/ (tintbench, driftwalk, wavedrop, tbpconv, panel_point)
#   WEB_BIN     the WebAssembly build's bin/ (tintbench.js, ... and scr01.dat, ...)
set -u

native=$(cd "$1" && pwd) || exit 1
web=$(cd "$2" && pwd) || exit 1
source_dir=$(cd "$3" && pwd) || exit 1
node=${NODE:-node}
work=${FIDELITY_KEEP:-$(mktemp -d)}
[ -n "${FIDELITY_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

for p in tintbench driftwalk wavedrop tbpconv panel_point; do
  [ -x "$native/$p" ] || { echo "no desktop $p in $native (build the desktop kit first)" >&2; exit 1; }
done
for p in tintbench driftwalk wavedrop tbpconv; do
  [ -f "$web/$p.js" ] || { echo "no $p.js in $web" >&2; exit 1; }
done

source "$source_dir/tests/script_lib.sh"
at() { "$native/panel_point" "$1"; }  # the middle pixel of panel button CODE

# ---- The scripts, written once for both.
scripts=$work/scripts
mkdir -p "$scripts"

# The editor through its panel: colours, a blend, a rotation, a save, the listing, a load,
# help, and the farewell.
{
  echo "wait 10"
  script_click 41 150 1 50 && echo "wait 60"   # colour A: entry 10
  script_click 45 150 2 50 && echo "wait 60"   # colour B: entry 14
  script_click $(at 14) 1 100 && echo "wait 300"  # B white
  script_click $(at 23) 1 100 && echo "wait 300"  # blend
  script_click $(at 24) 1 1000 && echo "wait 100"  # rotate while held
  echo "dump edit.dump"
  script_click $(at 27) 1 100 && echo "wait 300"  # save
  echo "shot save-prompt.png"
  echo 'keys mine\n'
  echo "wait 300"
  script_click $(at 28) 1 100 && echo "wait 300"  # clear
  script_click $(at 26) 1 100 && echo "wait 300"  # load
  echo "shot listing.png"
  echo 'keys mine\n'
  echo "wait 300"
  echo "dump loaded.dump"
  script_click $(at 26) 1 100 && echo "wait 300"  # load a file that is not there
  echo 'keys nothere\n'
  echo "wait 300"
  echo "shot failed.png"
  script_click 10 10 1 100 && echo "wait 300"
  script_click $(at 29) 1 100 && echo "wait 300"  # help
  echo "shot help.png"
  script_click 10 10 1 100 && echo "wait 300"
  script_click $(at 30) 1 100 && echo "wait 300"  # quit
  echo "shot farewell.png"
  script_click 10 10 1 100
  echo "wait 100"
} >"$scripts/editor.txt"

printf 'wait 500\nshot walk.png\ndump walk.dump\nkeys \\s\nwait 300\ndump cleared.dump\nkeys q\nwait 10\n' \
  >"$scripts/walk.txt"
printf 'wait 1500\nshot wave.png\nkeys x\nwait 20\n' >"$scripts/wave.txt"
printf 'wait 10\nnonsense 1\n' >"$scripts/bad.txt"

# ---- One side: run `run_all DIR PROGRAM_PREFIX...` in a fresh folder.
run_all() {
  local dir=$1
  shift
  mkdir -p "$dir/palettes" "$dir/docs/images" "$dir/docs/scripts"
  cp "$source_dir"/palettes/*.tbp "$dir/palettes/"
  cp "$source_dir"/docs/scripts/*.txt "$dir/docs/scripts/"
  cp "$source_dir"/palettes/*.tbp "$dir/"
  # The screen pictures are not copied: both builds find them beside the program.
  cd "$dir" || exit 1
  local n=0
  run() {  # run NAME PROGRAM ARGS...
    local name=$1 program=$2
    shift 2
    "$program" "$@" >"$name.out" 2>"$name.err" </dev/null
    echo $? >"$name.status"
    n=$((n + 1))
  }
  # The example scripts as their comments say to run them, build/bin/ being the program.
  for s in docs/scripts/*.txt; do
    local line
    line=$(grep -m1 '^#   build/bin/' "$s" | sed 's/^#   build\/bin\///') || continue
    [ -n "$line" ] || continue
    # shellcheck disable=SC2086
    set -- $line
    local program=$1
    shift
    run "docs-$(basename "$s" .txt)" "$PROGRAM_RUNNER$program" "$@"
  done
  run editor "${PROGRAM_RUNNER}tintbench" --headless "$scripts/editor.txt" --record editor.gif
  run walk "${PROGRAM_RUNNER}driftwalk" --headless "$scripts/walk.txt" --record walk.gif fire
  run wave "${PROGRAM_RUNNER}wavedrop" --headless "$scripts/wave.txt" --record wave.gif ocean.tbp
  run bad-script "${PROGRAM_RUNNER}tintbench" --headless "$scripts/bad.txt"
  run no-palette "${PROGRAM_RUNNER}wavedrop" --headless "$scripts/wave.txt" nothere
  run bad-option "${PROGRAM_RUNNER}driftwalk" --frobnicate fire
  run to-gpl "${PROGRAM_RUNNER}tbpconv" rainbow.tbp rainbow.gpl
  run to-png "${PROGRAM_RUNNER}tbpconv" sunset.tbp sunset.png
  run from-gpl "${PROGRAM_RUNNER}tbpconv" rainbow.gpl back.tbp
  run from-png "${PROGRAM_RUNNER}tbpconv" sunset.png sunset2.tbp
  run not-palette "${PROGRAM_RUNNER}tbpconv" scr01.dat x.tbp
  run do-commands "${PROGRAM_RUNNER}tbpconv" --do 'ramp 40 120 oklab' --do 'sort 1 39 hue' \
    --do 'hue 121 200 90' rainbow.tbp commanded.tbp
  run too-long "${PROGRAM_RUNNER}tbpconv" --from tbp editor.gif y.tbp
  rm -f scr0?.dat
  echo "$n" >runs
}

# Each runner is a small program that starts the real one.
mkdir -p "$work/runners/native" "$work/runners/node"
for p in tintbench driftwalk wavedrop tbpconv; do
  printf '#!/bin/sh\nexec "%s/%s" "$@"\n' "$native" "$p" >"$work/runners/native/$p"
  printf '#!/bin/sh\nexec "%s" "%s/%s.js" "$@"\n' "$node" "$web" "$p" >"$work/runners/node/$p"
  chmod +x "$work/runners/native/$p" "$work/runners/node/$p"
done

(PROGRAM_RUNNER=$work/runners/native/ run_all "$work/native")
(PROGRAM_RUNNER=$work/runners/node/ run_all "$work/node")

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# Both sides did the same work, and it was work: the editor saved, the walk and the wave ran.
[ "$(cat "$work/native/runs")" -ge 13 ] || fail "only $(cat "$work/native/runs") runs"
for f in mine.tbp edit.dump loaded.dump walk.dump cleared.dump wave.png editor.gif \
  docs/images/tintbench.png docs/images/wavedrop.gif listing.png sunset2.tbp \
  docs/images/prompt.png docs/images/prompt-ramp.png commanded.tbp; do
  [ -s "$work/native/$f" ] || fail "the desktop run made no $f"
done
[ "$(cat "$work/native/editor.status")" = 0 ] || fail "the editor ended with $(cat "$work/native/editor.status")"
[ "$(cat "$work/native/bad-script.status")" = 2 ] || fail "a bad script was not refused"
grep -q "^tintbench: .*bad.txt:2: " "$work/native/bad-script.err" || fail "no message for the bad script"

# And the same bytes, file by file.
(cd "$work/native" && find . -type f | sort) >"$work/native-files"
(cd "$work/node" && find . -type f | sort) >"$work/node-files"
diff "$work/native-files" "$work/node-files" >&2 || fail "the two runs left different files"
compared=0
while read -r f; do
  [ -f "$work/node/$f" ] || continue
  cmp -s "$work/native/$f" "$work/node/$f" || {
    fail "$f differs"
    case "$f" in *.err | *.out | *.status) diff "$work/native/$f" "$work/node/$f" >&2 ;; esac
  }
  compared=$((compared + 1))
done <"$work/native-files"

# A recording ended by a signal ends as the program's own end does, on both: 128 + the signal,
# the GIF whole (its trailer written) and no temporary left. Its length is the signal's moment,
# so only its shape is compared.
printf 'wait 600000\n' >"$scripts/long.txt"
# recording_begun DIR: a recording's temporary in DIR has its first frames, within 5 s.
recording_begun() {
  for _ in $(seq 100); do
    [ -n "$(find "$1" -name '.partial-*' -size +1k 2>/dev/null)" ] && return 0
    sleep 0.05
  done
}
for side in native node; do
  dir=$work/signals-$side
  mkdir -p "$dir"
  for signal in 1:HUP 2:INT 15:TERM; do
    (cd "$dir" && exec "$work/runners/$side/wavedrop" --headless "$scripts/long.txt" --record \
      rec.gif rainbow) 2>"$dir/err" &
    pid=$!
    recording_begun "$dir"
    kill -"${signal#*:}" "$pid"
    wait "$pid"
    status=$?
    trailer=$(tail -c1 "$dir/rec.gif" 2>/dev/null | od -An -tx1 | tr -d ' ')
    [ "$status" -eq $((128 + ${signal%%:*})) ] && [ "$(head -c6 "$dir/rec.gif")" = GIF89a ] &&
      [ "$trailer" = 3b ] && [ -z "$(find "$dir" -name '.partial-*')" ] ||
      fail "$side wavedrop ended by SIG${signal#*:}: status $status, trailer '$trailer', $(ls -A "$dir" | xargs)"
    rm -f "$dir/rec.gif"
  done
  # A run killed outright leaves its temporary under node (the desktop's has no name until it
  # is whole); the next write in the folder takes it away.
  (cd "$dir" && exec "$work/runners/$side/wavedrop" --headless "$scripts/long.txt" --record \
    rec.gif rainbow) 2>"$dir/err" &
  pid=$!
  recording_begun "$dir"
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null
  [ "$side" = native ] || [ -n "$(find "$dir" -name '.partial-*')" ] ||
    fail "$side: a killed recording left no temporary"
  printf 'wait 100\n' >"$dir/short.txt"
  (cd "$dir" && "$work/runners/$side/wavedrop" --headless short.txt --record short.gif rainbow)
  [ -z "$(find "$dir" -name '.partial-*')" ] ||
    fail "$side: the next write left the killed run's temporary: $(ls -A "$dir" | xargs)"
done

echo "fidelity: $compared files compared, $failures failures"
[ "$failures" -eq 0 ]
