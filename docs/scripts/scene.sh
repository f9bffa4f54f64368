#!/usr/bin/env bash
# Makes docs/images/scene.gif with the kit alone: tbpconv picks 48 colours for a photograph-like
# picture and draws the picture in them, the editor's prompt sorts them and makes two cycling
# ranges (docs/scripts/scene.txt) and saves the picture as an ILBM with its ranges, and a new
# run of the editor opens that file, its palette and its ranges, and records two seconds of it.
#   docs/scripts/scene.sh [DIR_OF_BINARIES [KEEP_DIR]]
# With KEEP_DIR the files made (scene.png, scene.tbp, scene.lbm) are left there as well.
# Needs the Debian packages python3-pil and python3-numpy (for the photograph-like picture).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/python3 "$root/docs/scripts/photo_like.py" photo.png 200
"$bin/tbpconv" --colors 48 --remap-to scene.png photo.png scene.tbp 2>/dev/null
"$bin/tintbench" --headless "$root/docs/scripts/scene.txt" --picture scene.png scene.tbp
printf 'wait 100\npicture-gif scene.gif 2\n' >play.txt
"$bin/tintbench" --headless play.txt --picture scene.lbm scene.lbm
cp scene.gif "$root/docs/images/scene.gif"
if [[ -n ${2:-} ]]; then
  mkdir -p "$2"
  cp scene.png scene.tbp scene.lbm "$2/"
fi
