#!/usr/bin/python3
"""What tbpconv --do separate did to a palette for an indexed picture, worked out apart from
the kit: the model (sRGB decoded, Machado, Oliveira and Fernandes' severity-1 matrices, clipped,
OKLab) in doubles. Prints the pairs of entries that touch in the picture (4-neighbours), how
many of them the check names before and after, the least distance under the three deficiencies
of the pairs named before, and the OKLab change of the entries (mean over all, mean over those
moved, largest). Needs the Debian packages python3-pil and python3-numpy.
  docs/scripts/separation_check.py BEFORE.gpl AFTER.gpl PICTURE.png"""
import sys

import numpy as np
from PIL import Image

MATRICES = [
    [[0.152286, 1.052583, -0.204868], [0.114503, 0.786281, 0.099216],
     [-0.003882, -0.048116, 1.051998]],
    [[0.367322, 0.860646, -0.227968], [0.280085, 0.672501, 0.047413],
     [-0.011820, 0.042940, 0.968881]],
    [[1.255528, -0.076749, -0.178779], [-0.078411, 0.930809, 0.147602],
     [0.004733, 0.691367, 0.303900]],
]


def gpl(path):
    colours = []
    for line in open(path):
        words = line.split()
        if len(words) >= 3 and all(w.isdigit() for w in words[:3]):
            colours.append([int(w) for w in words[:3]])
    return np.array(colours, dtype=float)


def oklab(linear):
    lms = linear @ np.array([[0.4122214708, 0.5363325363, 0.0514459929],
                             [0.2119034982, 0.6806995451, 0.1073969566],
                             [0.0883024619, 0.2817188376, 0.6299787005]]).T
    lms = np.cbrt(lms)
    return lms @ np.array([[0.2104542553, 0.7936177850, -0.0040720468],
                           [1.9779984951, -2.4285922050, 0.4505937099],
                           [0.0259040371, 0.7827717662, -0.8086757660]]).T


def seen(colours):
    v = colours / 255
    linear = np.where(v <= 0.04045, v / 12.92, ((v + 0.055) / 1.055) ** 2.4)
    return [oklab(linear)] + [oklab(np.clip(linear @ np.array(m).T, 0, 1)) for m in MATRICES]


def touching(path, count):
    pixels = np.array(Image.open(path))
    pairs = set()
    for a, b in ((pixels[:, :-1], pixels[:, 1:]), (pixels[:-1, :], pixels[1:, :])):
        for x, y in set(zip(a.ravel().tolist(), b.ravel().tolist())):
            if x != y and x < count and y < count:
                pairs.add((min(x, y), max(x, y)))
    return sorted(pairs)


def named(views, pairs):
    out = []
    for i, j in pairs:
        normal = np.linalg.norm(views[0][i] - views[0][j])
        least = min(np.linalg.norm(v[i] - v[j]) for v in views[1:])
        if (normal >= 0.04 or normal < 0.01) and least < 0.02:
            out.append((i, j))
    return out


before, after = gpl(sys.argv[1]), gpl(sys.argv[2])
pairs = touching(sys.argv[3], len(before))
views_before, views_after = seen(before), seen(after)
named_before, named_after = named(views_before, pairs), named(views_after, pairs)
least = min((min(np.linalg.norm(v[i] - v[j]) for v in views_after[1:])
             for i, j in named_before), default=float("nan"))
change = np.linalg.norm(views_before[0] - views_after[0], axis=1)
moved = change[change > 0]
print(f"{len(before)} entries, {len(pairs)} pairs touch; named before {len(named_before)}, "
      f"after {len(named_after)}; least of those named before, after: {least:.6f}; "
      f"change mean {change.mean():.4f}, of the {len(moved)} moved "
      f"{moved.mean() if len(moved) else 0:.4f}, largest {change.max():.4f}")
