#!/usr/bin/env bash
# The desktop window host's exec-to-first-frame, the reference of the page's first frame:
#   web/bench/native_first_frame.sh BUILD_BIN   (under Xvfb of its own; median of 7)
set -eu
bin=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
Xvfb :57 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
times=()
for i in 1 2 3 4 5 6 7; do
  log=$work/frames$i
  start=$(date +%s%N)
  (cd "$bin" && DISPLAY=:57 TINTBENCH_FRAME_LOG=$log ./tintbench >/dev/null 2>&1 &
    echo $! >"$work/pid")
  while [ ! -s "$log" ]; do sleep 0.001; done
  end=$(date +%s%N)
  kill "$(cat "$work/pid")" 2>/dev/null || true

  times+=($(((end - start) / 1000000)))
  sleep 0.3
done
sorted=$(printf '%s\n' "${times[@]}" | sort -n | tr '\n' ' ')
echo "window host: exec to first frame $(printf '%s\n' "${times[@]}" | sort -n | sed -n 4p) ms (median of 7: $sorted)"
