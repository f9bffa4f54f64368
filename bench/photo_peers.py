#!/usr/bin/python3
"""tbpconv --colors N --remap-to against pngquant --nofs and ImageMagick's +dither on real
photographs, at 16 x 16, 256 x 256 and 1024 x 1024: each one's mean OKLab error by
docs/scripts/oklab_error.py, its CPU time (user + system, the median of the runs, the three
commands in turn each run so that the machine's load falls on all alike) and its peak memory
(/usr/bin/time). The photographs come from Debian's packages: python3-skimage's data and
lomiri-wallpapers-16.04, downloaded with apt-get download where they are not installed.
Needs python3-pil, python3-numpy, pngquant and imagemagick. Run it pinned to one core, as
pngquant and ImageMagick otherwise spread their work (and their threads' waiting) over all:

  taskset -c 3 bench/photo_peers.py [--runs R] [--colors 16,64,256] [--sizes 16,256,1024] TBPCONV [WORK]
"""
import argparse
import glob
import os
import statistics
import subprocess
import sys

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
ERROR = os.path.join(HERE, "..", "docs", "scripts", "oklab_error.py")

SKIMAGE = "/usr/lib/python3/dist-packages/skimage/data"
PHOTOS = [
    ("python3-skimage", SKIMAGE, "astronaut.png"),
    ("python3-skimage", SKIMAGE, "coffee.png"),
    ("python3-skimage", SKIMAGE, "chelsea.png"),
    ("python3-skimage", SKIMAGE, "rocket.jpg"),
    ("lomiri-wallpapers-16.04", "/usr/share/backgrounds", "Dragonfly_by_Bolly.jpg"),
    ("lomiri-wallpapers-16.04", "/usr/share/backgrounds", "sunset_by_Aitzol_Berasategi.jpg"),
    ("lomiri-wallpapers-16.04", "/usr/share/backgrounds", "picosdeeuropa_by_Aitzol_Berasategi.jpg"),
]


def photo_path(package, folder, name, work):
    """The photograph installed, or from its package unpacked under WORK."""
    if os.path.exists(os.path.join(folder, name)):
        return os.path.join(folder, name)
    unpacked = os.path.join(work, "unpacked")
    found = os.path.join(unpacked, folder.lstrip("/"), name)
    if not os.path.exists(found):
        os.makedirs(unpacked, exist_ok=True)
        if not glob.glob(os.path.join(work, package + "_*.deb")):
            subprocess.run(["apt-get", "download", package], cwd=work, check=True,
                           stdout=subprocess.DEVNULL)
        deb = glob.glob(os.path.join(work, package + "_*.deb"))[0]
        subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
    return found


def square(path, side, out):
    """The photograph's middle square at SIDE x SIDE pixels."""
    image = Image.open(path).convert("RGB")
    w, h = image.size
    s = min(w, h)
    box = ((w - s) // 2, (h - s) // 2, (w - s) // 2 + s, (h - s) // 2 + s)
    image.crop(box).resize((side, side), Image.LANCZOS).save(out)


def timed(command):
    """CPU seconds (user + system) and peak resident KiB of one run, by /usr/bin/time: the
    kernel's accounting of the finished child (the CPU time to the microsecond through wait4,
    which counts time's own small share alike for every command)."""
    child = subprocess.Popen(["/usr/bin/time", "-f", "%M", *command], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
    said = child.stderr.read().decode()
    _, status, usage = os.wait4(child.pid, 0)
    child.stderr.close()
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0:
        sys.exit(f"failed: {' '.join(command)}\n{said}")
    return usage.ru_utime + usage.ru_stime, int(said.strip().splitlines()[-1])


def error(original, reduced):
    return float(subprocess.run([sys.executable, ERROR, original, reduced], check=True,
                                capture_output=True, text=True).stdout)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tbpconv")
    parser.add_argument("work", nargs="?", default="/tmp/tintbench-photo-peers")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--colors", default="16,64,256")
    parser.add_argument("--sizes", default="16,256,1024")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    w = args.work
    tools = {
        "tbpconv": lambda n, pic, out: [args.tbpconv, "--colors", str(n), "--remap-to", out, pic,
                                        os.path.join(w, "palette.gpl")],
        "pngquant": lambda n, pic, out: ["pngquant", "--nofs", "--force", "--output", out, str(n),
                                         pic],
        "convert": lambda n, pic, out: ["convert", pic, "+dither", "-colors", str(n), out],
    }
    print(f"{'photo':<40} {'side':>5} {'N':>4}  error: tbpconv pngquant convert   "
          f"CPU ms: tbpconv pngquant convert   peak MiB: tbpconv pngquant convert")
    lowest = slower = heavier = cases = 0
    summary = {}  # (side, N): each tool's errors, CPU times and peaks over the photographs
    for package, folder, name in PHOTOS:
        original = photo_path(package, folder, name, w)
        for side in map(int, args.sizes.split(",")):
            pic = os.path.join(w, f"{side}-{os.path.splitext(name)[0]}.png")
            square(original, side, pic)
            for n in map(int, args.colors.split(",")):
                cpu = {t: [] for t in tools}
                peak = {}
                for _ in range(args.runs):
                    for t, command in tools.items():
                        seconds, kib = timed(command(n, pic, os.path.join(w, t + ".png")))
                        cpu[t].append(seconds)
                        peak[t] = max(peak.get(t, 0), kib)
                err = {t: error(pic, os.path.join(w, t + ".png")) for t in tools}
                ms = {t: 1000 * statistics.median(cpu[t]) for t in tools}
                for t in tools:
                    rows = summary.setdefault((side, n), {}).setdefault(t, ([], [], []))
                    rows[0].append(err[t])
                    rows[1].append(ms[t])
                    rows[2].append(peak[t] / 1024)
                cases += 1
                lowest += err["tbpconv"] <= min(err["pngquant"], err["convert"])
                slower += ms["tbpconv"] > min(ms["pngquant"], ms["convert"])
                heavier += peak["tbpconv"] > peak["pngquant"] + 10 * 1024
                print(f"{name:<40} {side:>5} {n:>4}  "
                      + " ".join(f"{err[t]:.5f}" for t in tools) + "   "
                      + " ".join(f"{ms[t]:7.1f}" for t in tools) + "   "
                      + " ".join(f"{peak[t] / 1024:6.1f}" for t in tools), flush=True)
    print(f"tbpconv's error the lowest in {lowest} of {cases}; its CPU time above the "
          f"quicker peer's in {slower}; its peak above pngquant's + 10 MiB in {heavier}")
    print("\n| side | N | mean OKLab error: tbpconv / pngquant / convert | CPU ms, median "
          "over the photographs | peak MiB, the largest |\n|---|---|---|---|---|")
    for (side, n), by_tool in summary.items():
        print(f"| {side} | {n} | "
              + " / ".join(f"{statistics.mean(by_tool[t][0]):.5f}" for t in tools) + " | "
              + " / ".join(f"{statistics.median(by_tool[t][1]):.1f}" for t in tools) + " | "
              + " / ".join(f"{max(by_tool[t][2]):.1f}" for t in tools) + " |")


if __name__ == "__main__":
    main()
