#!/usr/bin/env bash
# Runs one fuzzer for a fixed time from its seeds and says in one line how it went: how many
# inputs it ran, the coverage libFuzzer counted at the end (cov: code edges reached, ft:
# features) and what it found.
#   run_fuzzer.sh NAME FUZZER SECONDS MAX_LEN OUT SEEDS
# In OUT: the inputs it adds to its corpus in found-NAME, what it finds wrong in findings-NAME
# (emptied first, so that it holds this run's alone), its log in NAME.log and the line in
# NAME.result, which it prints too. Its status is the fuzzer's.
set -u
name=$1 fuzzer=$2 seconds=$3 max_len=$4 out=$5 seeds=$6
found=$out/found-$name
findings=$out/findings-$name
log=$out/$name.log
result=$out/$name.result
mkdir -p "$found" "$findings"
rm -f "$findings"/*
echo "$name: did not finish (log: $log)" >"$result"

# Leaks are not looked for: a reader's longjmp out of libpng or libjpeg leaves what they hold.
# A single input taking 10 s counts as a finding (libFuzzer's own limit is 20 minutes).
started=$SECONDS
ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
  "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=1024 \
  -print_final_stats=1 -artifact_prefix="$findings/" "$found" "$seeds" >"$log" 2>&1
status=$?
elapsed=$((SECONDS - started))

runs=$(awk '/^stat::number_of_executed_units:/ { print $2 }' "$log")
# The last status line libFuzzer printed, "#RUNS ... cov: N ft: N corp: ...".
last=$(grep -E '^#[0-9]+.*cov: [0-9]+ ft: [0-9]+' "$log" | tail -n1)
cov=$(sed -nE 's/.*cov: ([0-9]+).*/\1/p' <<<"$last")
ft=$(sed -nE 's/.*ft: ([0-9]+).*/\1/p' <<<"$last")
artifacts=$(cd "$findings" && ls)
if [[ -n $artifacts ]]; then
  outcome="found $(echo $artifacts) in $findings (log: $log)"
elif [[ $status -ne 0 ]]; then
  outcome="stopped with status $status (log: $log)"
else
  outcome="no findings"
fi
echo "$name: ${runs:-?} runs in $elapsed s, cov ${cov:-?} ft ${ft:-?}, $outcome" | tee "$result"
exit "$status"
