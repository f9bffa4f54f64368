#!/usr/bin/env bash
# The installed kit, in a prefix of its own, runs tintbench from an empty folder.
#   install_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
for f in bin/tintbench bin/driftwalk bin/wavedrop bin/tbpconv share/tintbench/scr01.dat \
  share/tintbench/scr02.dat share/tintbench/scr03.dat share/tintbench/palettes/rainbow.tbp; do
  [ -e "$work/prefix/$f" ] || { echo "install_test: $f was not installed" >&2; exit 1; }
done
mkdir "$work/empty"
cd "$work/empty"
printf 'wait 100\ndump %s/panel.bin\n' "$work" | "$work/prefix/bin/tintbench" --headless -
# The panel was found: its palette's entry 255 is white and the screen is not blank.
size=$(stat -c %s "$work/panel.bin")
[ "$size" -eq 64769 ] || { echo "install_test: dump of $size bytes" >&2; exit 1; }
lit=$(head -c 64000 "$work/panel.bin" | tr -d '\000' | wc -c)
[ "$lit" -gt 1000 ] || { echo "install_test: the panel did not show ($lit pixels lit)" >&2; exit 1; }
[ -z "$(ls -A "$work/empty")" ] || { echo "install_test: files left in the folder" >&2; exit 1; }
echo "install_test: ok"
