#!/usr/bin/env bash
# The Debian package as a user gets it: built by CPack from this build, clean under lintian
# (errors, warnings, and info and pedantic tags shown), a valid desktop entry, and, unpacked
# into a root of its own, programs that find their data, an icon at every size and manual pages
# that man reads without a warning.
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "package_test: $*" >&2
  failed=1
}

(cd "$build" && cpack -B "$work/pkg" >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log"
  fail "cpack failed"
  exit 1
}
deb=$(ls "$work"/pkg/*.deb)
echo "package_test: $(basename "$deb")"

# lintian says it runs as root where it does; that is no finding.
if lintian --display-info --pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1; then
  echo "package_test: lintian: $(grep -vc 'root privileges' "$work/lintian.log") tags"
else
  fail "lintian finds errors or warnings"
fi
grep -v 'root privileges' "$work/lintian.log" || true

root=$work/root
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/tintbench.desktop" ||
  fail "the desktop entry is not valid"
for size in 16 22 24 32 48 64 128 256; do
  icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/tintbench.png
  [[ $(file -b "$icon") == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
    fail "no ${size}x${size} icon: $(file -b "$icon")"
done

for page in tintbench driftwalk wavedrop tbpconv; do
  file=$root/usr/share/man/man1/$page.1.gz
  if MANWIDTH=80 man --warnings -l "$file" >"$work/$page.txt" 2>"$work/$page.err" &&
    [[ ! -s $work/$page.err ]] && grep -q "^NAME" "$work/$page.txt" &&
    grep -q -- "--help" "$work/$page.txt"; then
    echo "package_test: man $page: $(wc -l <"$work/$page.txt") lines"
  else
    fail "man -l $page.1.gz:"
    cat "$work/$page.err" >&2
  fi
done

# From an empty folder, the demos find the installed sample palette by its name alone.
mkdir "$work/empty"
cd "$work/empty"
printf 'wait 500\ndump %s/wave.bin\n' "$work" >"$work/wave.txt"
"$root/usr/bin/wavedrop" --headless "$work/wave.txt" rainbow 2>"$work/wave.err" ||
  fail "wavedrop rainbow: $(cat "$work/wave.err")"
[[ $(stat -c %s "$work/wave.bin" 2>/dev/null) == 64769 ]] || fail "wavedrop rainbow dumped nothing"
printf 'wait 100\ndump %s/walk.bin\n' "$work" >"$work/walk.txt"
"$root/usr/bin/driftwalk" --headless "$work/walk.txt" rainbow || fail "driftwalk rainbow failed"
# driftwalk never cycles: its colour table is the sample's, planar on disk, interleaved in the dump.
expected=$(od -An -v -tu1 "$source_dir/palettes/rainbow.tbp" | tr -s ' \n' ' ')
shown=$(tail -c 769 "$work/walk.bin" | head -c 768 | od -An -v -tu1 | tr -s ' \n' ' ')
read -ra planar <<<"$expected"
read -ra table <<<"$shown"
for i in 0 1 127 254 255; do
  [[ ${table[3 * i]} == "${planar[i]}" && ${table[3 * i + 1]} == "${planar[256 + i]}" &&
    ${table[3 * i + 2]} == "${planar[512 + i]}" ]] || fail "driftwalk's entry $i is not rainbow's"
done
"$root/usr/bin/tbpconv" "$root/usr/share/tintbench/palettes/rainbow.tbp" "$work/rainbow.gpl" ||
  fail "tbpconv failed"
[[ -z $(ls -A "$work/empty") ]] || fail "files left in the folder"

[[ $failed == 0 ]] && echo "package_test: ok"
exit "$failed"
