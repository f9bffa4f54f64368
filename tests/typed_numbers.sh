#!/usr/bin/env bash
# Every number a person types is read by files/text_words.h, against its range, before any
# arithmetic: no other source file of the kit turns text into a number by a call that wraps,
# throws or takes any size (std::stoi and the rest, atoi, strtol, scanf), declares an option
# whose number CLI11 converts itself, or adds up decimal digits of its own. The tests, the
# fuzzers and the benchmarks are no input of a user's and are left out.
# Usage: typed_numbers.sh SOURCE_DIR      holds the sources to it
#        typed_numbers.sh --self-test      shows that each way it forbids is found
set -u

# In a scratch repository of one source file at a time, each forbidden way must be found and
# the reader's own ways must not.
if [ "${1:-}" = "--self-test" ]; then
  self=$(cd "$(dirname "$0")" && pwd)/$(basename "$0")
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  planted=(
    'double r = std::stod(text);'
    'int n = stoi(word);'
    'long n = std::strtol(s, nullptr, 10);'
    'int n = atoi(argv[1]);'
    'std::sscanf(line, "%d", &n);'
    'app.add_option_function<std::size_t>("--first", f);'
    'app.add_option_function<int>("--n", f);'
    'app.add_option("--scale", scale)->check(CLI::Range(1, 16));'
    'for (char c : text) n = n * 10 + (c - '"'"'0'"'"');'
  )
  allowed=(
    'const auto n = vga::whole_number(word, 0, 255);'
    'app.add_option_function<std::string>("--x", f);'
    'app.add_option_function<std::vector<std::string>>("--cycle", f);'
    '// std::stod would throw here'
    'const double half = storage_size(x);'
  )
  status=0
  check() {  # check WANT LINE: the script on a file of LINE ends with status WANT
    rm -rf "$scratch/tree" && mkdir -p "$scratch/tree/files" "$scratch/tree/machine" \
      "$scratch/tree/editor"
    printf '#pragma once\n' >"$scratch/tree/files/text_words.h"
    printf '%s\n' "$2" >"$scratch/tree/machine/planted.cpp"
    (cd "$scratch/tree" && git init -q && git add -A) || return 1
    bash "$self" "$scratch/tree" >/dev/null 2>&1
    local got=$?
    if [ "$got" -ne "$1" ]; then
      echo "self-test: '$2' gave status $got, want $1" >&2
      status=1
    fi
  }
  for line in "${planted[@]}"; do check 1 "$line"; done
  for line in "${allowed[@]}"; do check 0 "$line"; done
  [ $status -eq 0 ] && echo "typed numbers self-test: ${#planted[@]} ways found, ${#allowed[@]} let be"
  exit $status
fi

root=$(cd "${1:-$(dirname "$0")/..}" && pwd) || exit 1
cd "$root" || exit 1

# The one reader, where digits are added up.
reader=files/text_words.h
# Files that add up digits of their own, each with why it cannot overflow. None may be added.
declare -A counted=()

# Each pattern (Perl's syntax) and what it finds.
patterns=(
  '\bsto(i|l|ll|ul|ull|f|d|ld)\s*\('
  '\bato(i|l|ll|f)\s*\('
  '\bstrto(l|ll|ul|ull|d|f|ld|imax|umax|q|uq)\s*\('
  '\b(s|f|vs|vf|v)?scanf\s*\('
  'add_option_function\s*<\s*(?!std::string\s*>|std::vector\s*<\s*std::string\s*>\s*>)'
  'CLI::(Range|Bound|Number|PositiveNumber|NonNegativeNumber)\b'
)
found=(
  'std::stoi and the rest (they throw, or wrap)'
  'atoi and the rest (no range, no error)'
  'strtol and the rest'
  'scanf and the rest'
  'an option whose value CLI11 converts to a number itself'
  'an option whose number CLI11 converts and checks itself'
)

status=0
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.hpp' '*.cc' |
  grep -v -E '^(tests|fuzz|bench)/|(^|/)(third_party|third-party|vendor|node_modules)/')
[ ${#files[@]} -gt 0 ] || { echo "no sources found under $root" >&2; exit 1; }

for i in "${!patterns[@]}"; do
  pattern=${patterns[$i]}
  # Comments say what a call does; only code counts.
  for f in "${files[@]}"; do
    while IFS= read -r hit; do
      [ -n "$hit" ] || continue
      echo "$f:$hit: ${found[$i]}; read the number with $reader" >&2
      status=1
    done < <(sed -e 's://.*$::' "$f" | grep -nP -- "$pattern")
  done
done

# Decimal digits added up by hand: "n * 10 + (c - '0')" and its kin.
for f in "${files[@]}"; do
  [ "$f" = "$reader" ] && continue
  hits=$(sed -e 's://.*$::' "$f" | grep -nP "\*\s*10\s*\+|\b10\s*\*\s*\w+\s*\+" || true)
  [ -n "$hits" ] || continue
  if [ -n "${counted[$f]+set}" ]; then continue; fi
  while IFS= read -r hit; do
    echo "$f:$hit: adds up decimal digits by hand; read the number with $reader" >&2
  done <<<"$hits"
  status=1
done
# An exception that no longer adds up digits is taken off the list.
for f in "${!counted[@]}"; do
  if [ ! -e "$f" ] || ! sed -e 's://.*$::' "$f" | grep -qP "\*\s*10\s*\+"; then
    echo "$f no longer adds up digits: take it off the list in $0" >&2
    status=1
  fi
done

[ $status -eq 0 ] && echo "typed numbers: ${#files[@]} source files read numbers through $reader"
exit $status
