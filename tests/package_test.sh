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
# A dump's colour table is the sample's: planar on disk, interleaved in the dump.
shows_palette() {  # shows_palette WHO DUMP SAMPLE
  local expected shown planar table i
  expected=$(od -An -v -tu1 "$source_dir/palettes/$3.tbp" | tr -s ' \n' ' ')
  shown=$(tail -c 769 "$2" | head -c 768 | od -An -v -tu1 | tr -s ' \n' ' ')
  read -ra planar <<<"$expected"
  read -ra table <<<"$shown"
  for i in 0 1 127 254 255; do
    [[ ${table[3 * i]} == "${planar[i]}" && ${table[3 * i + 1]} == "${planar[256 + i]}" &&
      ${table[3 * i + 2]} == "${planar[512 + i]}" ]] || fail "$1's entry $i is not $3's"
  done
}
shows_palette driftwalk "$work/walk.bin" rainbow  # driftwalk never cycles
# The editor started with a sample's name, and LOAD given another one (the button at pixels
# 47..84 across, 180..190 down; the mouse counts twice the columns).
printf 'wait 100\ndump %s/fire.bin\nend\n' "$work" >"$work/edit.txt"
"$root/usr/bin/tintbench" --headless "$work/edit.txt" fire || fail "tintbench fire failed"
shows_palette "tintbench fire" "$work/fire.bin" fire
printf 'mouse 130 185 1\nwait 100\nmouse 130 185 0\nwait 300\nkeys ocean\\n\nwait 100\ndump %s/ocean.bin\nend\n' \
  "$work" >"$work/load.txt"
"$root/usr/bin/tintbench" --headless "$work/load.txt" || fail "tintbench LOAD ocean failed"
shows_palette "LOAD ocean" "$work/ocean.bin" ocean
"$root/usr/bin/tbpconv" "$root/usr/share/tintbench/palettes/rainbow.tbp" "$work/rainbow.gpl" ||
  fail "tbpconv failed"
[[ -z $(ls -A "$work/empty") ]] || fail "files left in the folder"

# Started from the menu, the editor works in the user's palettes folder, which it makes with
# the samples in it the first time; the samples are the package's.
grep -q '^Exec=tintbench --palettes-folder %f$' "$root/usr/share/applications/tintbench.desktop" ||
  fail "the desktop entry does not start the editor in the palettes folder with its file"
mkdir "$work/home"
printf 'wait 100\nend\n' >"$work/menu.txt"
HOME=$work/home XDG_DATA_HOME='' "$root/usr/bin/tintbench" --headless "$work/menu.txt" \
  --palettes-folder || fail "tintbench --palettes-folder failed"
for sample in "$root"/usr/share/tintbench/palettes/*.tbp; do
  cmp -s "$sample" "$work/home/.local/share/tintbench/palettes/${sample##*/}" ||
    fail "the palettes folder lacks ${sample##*/}"
done
[[ -z $(ls -A "$work/empty") ]] || fail "files left in the folder"

# The palette types: .tbp named by its glob, GIMP and JASC palettes by their first bytes, and
# the editor the default application for each, in data folders of the test's own.
share=$root/usr/share
[[ -f $share/mime/packages/tintbench-kit.xml ]] || fail "no palette types installed"
if command -v update-mime-database >/dev/null && command -v update-desktop-database >/dev/null; then
  # Both tell where they wrote; only a failure is news.
  update-mime-database "$share/mime" >"$work/mime.log" 2>&1 &&
    update-desktop-database "$share/applications" >>"$work/mime.log" 2>&1 ||
    fail "the palette types or the desktop entry do not build a database"
  grep -qx '50:application/x-tintbench-palette:\*.tbp' "$share/mime/globs2" ||
    fail "no glob for .tbp"
  for signature in 'GIMP Palette' 'JASC-PAL'; do
    grep -qa "$signature" "$share/mime/magic" || fail "no magic for '$signature'"
  done
  if command -v xdg-mime >/dev/null; then
    # text/x-gimp-gpl is the name file(1) gives a GIMP palette, which xdg-open goes by under a
    # plain window manager.
    for type in application/x-tintbench-palette application/x-gimp-palette text/x-gimp-gpl \
      application/x-jasc-palette; do
      opener=$(env -i PATH="$PATH" HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
        XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_DIRS="$share" xdg-mime query default "$type")
      [[ $opener == tintbench.desktop ]] || fail "$type opens with '$opener'"
    done
  fi
fi

[[ $failed == 0 ]] && echo "package_test: ok"
exit "$failed"
