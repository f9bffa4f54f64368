#!/usr/bin/python3
"""Writes the true-colour seeds of fuzz_picture into fuzz/corpus/picture: small PNGs of RGB and
grey, with and without alpha, of each depth libpng reads, plain and interlaced, and small
JPEGs, baseline, progressive, grey and CMYK (which the reader refuses in words); and a PCX of
256 colours, of which the seeds had none that reads. A fuzzer finds its way into a decoder far
sooner from a file that decodes than from one it has to build.

Pillow (Debian's python3-pil) writes the JPEGs and the PNGs it can; the rest (16-bit RGB, grey
of 2 and 4 bits, Adam7 interlacing) are written chunk by chunk here, with zlib. The files are
committed; run this again (/usr/bin/python3 fuzz/make_picture_seeds.py) to make them anew.
"""
import pathlib
import struct
import zlib

from PIL import Image

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "picture"

# Adam7's passes: the first column and row of each, and its steps across and down.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]

CHANNELS = {0: 1, 2: 3, 4: 2, 6: 4}  # PNG colour type: grey, RGB, grey and alpha, RGBA


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def packed_row(samples, depth):
    """One scan line's samples at `depth` bits, each row filled out to whole bytes, filter 0."""
    if depth == 16:
        return b"\0" + b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return b"\0" + bytes(samples)
    bits = "".join(format(s, "0%db" % depth) for s in samples)
    bits += "0" * (-len(bits) % 8)
    return b"\0" + bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8))


def raw_png(name, width, height, depth, colour_type, sample, interlaced=False):
    """A PNG whose pixel x, y holds the samples sample(x, y, channel)."""
    channels = CHANNELS[colour_type]

    def row(xs, y):
        return packed_row([sample(x, y, c) for x in xs for c in range(channels)], depth)

    if interlaced:
        data = b""
        for x0, y0, dx, dy in ADAM7:
            xs = list(range(x0, width, dx))
            if xs:
                data += b"".join(row(xs, y) for y in range(y0, height, dy))
    else:
        data = b"".join(row(range(width), y) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, int(interlaced))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(data, 9))
    (OUT / name).write_bytes(png + chunk(b"IEND", b""))


def gradient(mode, width, height):
    image = Image.new(mode, (width, height))
    bands = len(image.getbands())
    for y in range(height):
        for x in range(width):
            levels = [(x * 53 + y * 31 + c * 97) % 256 for c in range(bands)]
            image.putpixel((x, y), tuple(levels) if bands > 1 else levels[0])
    return image


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    gradient("RGB", 5, 3).save(OUT / "rgb8.png")
    gradient("RGBA", 4, 4).save(OUT / "rgba8.png")
    gradient("L", 6, 2).save(OUT / "grey8.png")
    gradient("LA", 3, 3).save(OUT / "grey_alpha8.png")
    gradient("1", 9, 2).save(OUT / "grey1.png")
    Image.new("I;16", (3, 2), 40000).save(OUT / "grey16.png")
    gradient("RGB", 4, 2).save(OUT / "rgb_transparent_colour.png", transparency=(0, 97, 194))

    raw_png("rgb16_interlaced.png", 5, 5, 16, 2, lambda x, y, c: (x * 13000 + y * 7000 + c) % 65536,
            interlaced=True)
    raw_png("rgba16.png", 3, 2, 16, 6, lambda x, y, c: (x + 1) * (y + 2) * (c + 3) * 1000)
    raw_png("grey2.png", 7, 3, 2, 0, lambda x, y, c: (x + y) % 4)
    raw_png("grey4_interlaced.png", 9, 9, 4, 0, lambda x, y, c: (x * 3 + y) % 16,
            interlaced=True)

    gradient("L", 7, 3).convert("P").save(OUT / "eight_bits.pcx")

    gradient("RGB", 8, 8).save(OUT / "baseline.jpg", quality=75)
    gradient("RGB", 16, 16).save(OUT / "progressive.jpg", quality=60, progressive=True,
                                 subsampling="4:2:0")
    gradient("L", 8, 8).save(OUT / "grey.jpg", quality=75)
    gradient("CMYK", 8, 8).save(OUT / "cmyk.jpg", quality=75)


if __name__ == "__main__":
    main()
