#!/usr/bin/env bash
# The length of the page's scene link (#scene=...) for the README's cycling scenes: the rings of
# entries 1..32 in the hue wheel of cycling_gif.sh, turning 16 steps a second, at the README's
# 160 x 100 and drawn again at the whole screen's 320 x 200, and the photograph's scene that
# scene.sh makes (200 x 200, 48 colours, two ranges); tbpconv makes each link.
#   docs/scripts/scene_link.sh [DIR_OF_BINARIES]
# Needs the Debian package python3-pil.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin=$(cd "${1:-$root/build/bin}" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
/usr/bin/python3 - <<'PY'
import colorsys, math
from PIL import Image
n = 32
wheel = [0, 0, 0]
for i in range(n):
    wheel += [round(c * 255) for c in colorsys.hsv_to_rgb(i / n, 0.85, 1.0)]
for w, h in ((160, 100), (320, 200)):
    im = Image.new('P', (w, h))
    im.putdata([1 + int(math.hypot(x - w / 2 + 0.5, (y - h / 2 + 0.5) * 1.2) / 2) % n
                for y in range(h) for x in range(w)])
    im.putpalette(wheel + [0] * (768 - len(wheel)))
    im.save('rings-%dx%d.png' % (w, h))
PY
for size in 160x100 320x200; do
  link=$("$bin/tbpconv" --scene --cycle 1-32:16 --link "rings-$size.png")
  echo "rings $size, one range: ${#link} characters from #scene="
done
"$root/docs/scripts/scene.sh" "$bin" "$work/photo"
link=$("$bin/tbpconv" --scene --link "$work/photo/scene.lbm")
echo "the photograph's scene 200x200, two ranges: ${#link} characters from #scene="
