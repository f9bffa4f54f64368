#!/usr/bin/env bash
# The window host stays out of headless runs: a headless program loads no SDL (nor anything
# SDL brings), and the window host's module holds no machine of its own: it must drive the
# program's.
#   window_module.sh DIR_OF_BINARIES MODULE
set -u
bin=${1:?usage: window_module.sh DIR_OF_BINARIES MODULE}
module=${2:?usage: window_module.sh DIR_OF_BINARIES MODULE}
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for program in tintbench driftwalk wavedrop; do
  # The dynamic loader names every library it loads, at start or later.
  loaded=$(printf 'end\n' | LD_DEBUG=files "$bin/$program" --headless - 2>&1 >/dev/null |
    grep 'file=' | grep -c -e libSDL2 -e window-host)
  [[ $loaded -eq 0 ]] || fail "a headless $program loads SDL or the window host"
done

if nm -C --defined-only "$module" | grep -q -e 'vga::the_machine' -e 'vga::the_bare_host'; then
  fail "the module holds a machine of its own"
fi

if [[ $failures -ne 0 ]]; then
  echo "window_module.sh: $failures check(s) failed"
  exit 1
fi
echo "window_module.sh: all checks passed"
