#!/usr/bin/python3
"""tbpconv's error on real photographs beside its peers': `tbpconv --colors N --remap-to` against
`pngquant --nofs N` and ImageMagick's `convert +dither -colors N`, no dither each, on the seven
photographs and three sizes of bench/photo_peers.py (which times the same commands), for N = 16,
64 and 256. The error of each is the mean OKLab distance from the original by
docs/scripts/oklab_error.py, a measure of its own. tbpconv's is to be the lowest of the three in
every case but the few known here, where it is to stay within the margin given over the lowest.

  photo_error.py TBPCONV WORK
"""
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench"))
import photo_peers  # noqa: E402  (the photographs, their squares and the error measure)

SIDES = (16, 256, 1024)
COLOURS = (16, 64, 256)

# (photograph, side, N): how far tbpconv's error may lie above the lowest peer's. Three small
# cases, where its palette would have to change, and with it the palette of every picture.
KNOWN = {
    ("rocket.jpg", 16, 16): 0.0006,
    ("picosdeeuropa_by_Aitzol_Berasategi.jpg", 16, 16): 0.0006,
    ("rocket.jpg", 256, 256): 0.0001,
}


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    tbpconv, work = sys.argv[1], sys.argv[2]
    os.makedirs(work, exist_ok=True)
    tools = {
        "tbpconv": lambda n, pic, out: [tbpconv, "--colors", str(n), "--remap-to", out, pic,
                                        os.path.join(work, "palette.gpl")],
        "pngquant": lambda n, pic, out: ["pngquant", "--nofs", "--force", "--output", out, str(n),
                                         pic],
        "convert": lambda n, pic, out: ["convert", pic, "+dither", "-colors", str(n), out],
    }
    failures = []
    cases = 0
    for package, folder, name in photo_peers.PHOTOS:
        original = photo_peers.photo_path(package, folder, name, work)
        for side in SIDES:
            pic = os.path.join(work, f"{side}-{os.path.splitext(name)[0]}.png")
            photo_peers.square(original, side, pic)
            for n in COLOURS:
                err = {}
                for tool, command in tools.items():
                    out = os.path.join(work, tool + ".png")
                    subprocess.run(command(n, pic, out), check=True, stdout=subprocess.DEVNULL)
                    err[tool] = photo_peers.error(pic, out)
                cases += 1
                lowest_peer = min(err["pngquant"], err["convert"])
                margin = KNOWN.get((name, side, n), 0.0)
                over = err["tbpconv"] - lowest_peer
                seen = (f"{name} {side} x {side}, {n} colours: tbpconv {err['tbpconv']:.5f}, "
                        f"pngquant {err['pngquant']:.5f}, convert {err['convert']:.5f}")
                if over > margin + 1e-9:
                    failures.append(f"{seen}: {over:.5f} above the lowest peer"
                                    + (f" (known, by at most {margin})" if margin else ""))
                    print("FAIL " + failures[-1], flush=True)
                elif margin:
                    print(f"ok   {seen} (known: at most {margin} above the lowest peer)",
                          flush=True)
                else:
                    print(f"ok   {seen}", flush=True)
    print(f"{cases - len(failures)} of {cases} cases within bounds")
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
