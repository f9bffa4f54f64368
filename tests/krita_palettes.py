#!/usr/bin/env python3
"""Krita palettes between tbpconv and Python's own zipfile and ElementTree, which share no code
with the converter's minizip and tinyxml2: a .kpl made here as Krita's manual describes one
(deflated, entries out of grid order, a group, sRGB, Lab and Gray colours) is read, and the
.kpl tbpconv writes is unpacked and read here, values, names and groups; damaged and hostile
zips are refused.

usage: krita_palettes.py TBPCONV SCRATCH_DIR"""
import io
import os
import subprocess
import sys
import xml.etree.ElementTree as ET
import zipfile

TBPCONV, SCRATCH = sys.argv[1], sys.argv[2]
os.makedirs(SCRATCH, exist_ok=True)
failures = []


def check(what, got, want):
    if got != want:
        failures.append(f"{what}: got {got!r}, want {want!r}")


def run(*args):
    done = subprocess.run([TBPCONV, *args], capture_output=True, text=True, check=False)
    check(f"tbpconv {' '.join(args)} status", done.returncode, 0)
    return done


# Worked by hand: L* 50 is Y = (66 / 116)^3 = 0.18419, sRGB 0.46633, 118.9 of 255; Gray 0.25 is
# 63.75. The entries of a group come in the order of their grid, not of the file.
COLORSET = """<?xml version="1.0" encoding="UTF-8"?>
<Colorset version="2.0" name="Made &amp; kept" comment="" columns="2" rows="1" readonly="false">
 <ColorSetEntry name="second" id="b" spot="false" bitdepth="F32">
  <sRGB r="0" g="0.5" b="1"/><Position row="0" column="1"/></ColorSetEntry>
 <ColorSetEntry name="first" id="a" spot="false" bitdepth="U8">
  <RGB space="sRGB-elle-V2-srgbtrc.icc" r="1" g="0" b="0"/><Position row="0" column="0"/>
 </ColorSetEntry>
 <Group name="Greys &lt;3" rows="1">
  <ColorSetEntry name="quarter" id="d" spot="false" bitdepth="U8">
   <Gray space="Gray-D50" g="0.25"/><Position row="0" column="1"/></ColorSetEntry>
  <ColorSetEntry name="mid" id="c" spot="false" bitdepth="U8">
   <Lab space="Lab identity built-in" L="50" a="0" b="0"/><Position row="0" column="0"/>
  </ColorSetEntry>
 </Group>
</Colorset>
"""
made = os.path.join(SCRATCH, "made.kpl")
with zipfile.ZipFile(made, "w") as kpl:
    kpl.writestr(zipfile.ZipInfo("mimetype"), "application/x-krita-palette")
    kpl.writestr("colorset.xml", COLORSET, compress_type=zipfile.ZIP_DEFLATED)
    kpl.writestr("profiles.xml", "<Profiles/>", compress_type=zipfile.ZIP_DEFLATED)
read = run(made, "-", "--to", "gpl")
check("made.kpl as GIMP", read.stdout,
      "GIMP Palette\nName: Made & kept\nColumns: 16\n#\n255   0   0\tfirst\n  0 128 255\tsecond\n"
      "# Greys <3\n119 119 119\tmid\n 64  64  64\tquarter\n")

# 27 colours no six-bit level holds, names with XML's own characters, and a group after 20.
colours = [((252 + 37 * i) % 256, (233 + 91 * i) % 256, (79 + 53 * i) % 256) for i in range(27)]
gpl = "GIMP Palette\nName: Tango <&>\n#\n"
for i, (r, g, b) in enumerate(colours):
    if i == 20:
        gpl += "# not a group: a GIMP comment\n"
    gpl += f"{r} {g} {b}\tTango {i} \"light\" & <dark>\n"
source = os.path.join(SCRATCH, "in.gpl")
with open(source, "w", encoding="utf-8") as f:
    f.write(gpl)
written = os.path.join(SCRATCH, "out.kpl")
run(source, written)
with zipfile.ZipFile(written) as kpl:
    names = kpl.namelist()
    check("the zip's first file", names[0], "mimetype")
    check("the mimetype stored", kpl.getinfo("mimetype").compress_type, zipfile.ZIP_STORED)
    check("the mimetype", kpl.read("mimetype"), b"application/x-krita-palette")
    check("the first file whose size or CRC is wrong", kpl.testzip(), None)
    root = ET.fromstring(kpl.read("colorset.xml"))
check("the palette's name", root.get("name"), "Tango <&>")
entries = root.findall("ColorSetEntry")
check("entries", len(entries), 27)
for i, entry in enumerate(entries):
    rgb = entry.find("RGB")
    check(f"entry {i}", tuple(round(float(rgb.get(c)) * 255) for c in "rgb"), colours[i])
    check(f"entry {i}'s name", entry.get("name"), f"Tango {i} \"light\" & <dark>")
    position = entry.find("Position")
    check(f"entry {i}'s place", (position.get("row"), position.get("column")),
          (str(i // 16), str(i % 16)))
again = run(written, "-", "--to", "gpl")
check("out.kpl back to GIMP", again.stdout, run(source, "-", "--to", "gpl").stdout)

# A group goes through: made.kpl written again holds it, its entries placed from 0.
grouped = os.path.join(SCRATCH, "grouped.kpl")
run(made, grouped)
with zipfile.ZipFile(grouped) as kpl:
    root = ET.fromstring(kpl.read("colorset.xml"))
check("ungrouped", [e.get("name") for e in root.findall("ColorSetEntry")], ["first", "second"])
groups = root.findall("Group")
check("groups", [g.get("name") for g in groups], ["Greys <3"])
check("the group's entries",
      [(e.get("name"), e.find("Position").get("column")) for e in groups[0].findall("ColorSetEntry")],
      [("mid", "0"), ("quarter", "1")])

# The same colorset.xml stored, in a zip64 zip or with its sizes after its data (a zip written as
# a stream) reads as deflated; a zip that would unpack past any palette, one whose data, CRC or
# local header is damaged, one cut short, one encrypted and one compressed in a way Krita does
# not write are refused, with the file's name.
class Stream(io.RawIOBase):
    """A file zipfile cannot seek back in, so that it writes the sizes and CRC after the data."""

    def __init__(self):
        super().__init__()
        self.bytes = bytearray()

    def writable(self):
        return True

    def write(self, data):
        self.bytes += data
        return len(data)


def zipped(name, data=COLORSET.encode(), compress_type=zipfile.ZIP_DEFLATED, zip64=False,
           streamed=False):
    path = os.path.join(SCRATCH, name)
    info = zipfile.ZipInfo("colorset.xml")
    info.compress_type = compress_type
    target = Stream() if streamed else path
    with zipfile.ZipFile(target, "w") as kpl:
        with kpl.open(info, "w", force_zip64=zip64) as entry:
            entry.write(data)
    if streamed:
        with open(path, "wb") as f:
            f.write(target.bytes)
    return path


def changed(name, *edits):
    """A deflated zip of colorset.xml with bytes XORed: (True, n) is the n-th of the central header,
    (False, n) of the local one; a negative n alone cuts that many bytes off the end."""
    path = zipped(name)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    central = data.rfind(b"PK\x01\x02")
    for edit in edits:
        if isinstance(edit, int):
            del data[edit:]
        else:
            data[(central if edit[0] else 0) + edit[1]] ^= edit[2] if len(edit) > 2 else 0x5A
    with open(path, "wb") as f:
        f.write(data)
    return path


want = run(made, "-", "--to", "gpl").stdout
for name, how in [("stored", {"compress_type": zipfile.ZIP_STORED}), ("zip64", {"zip64": True}),
                  ("streamed", {"streamed": True})]:
    check(f"{name} colorset.xml", run(zipped(f"{name}.kpl", **how), "-", "--to", "gpl").stdout,
          want)
LOCAL_DATA = 30 + len("colorset.xml")  # where the local header's file begins
refused = [
    ("too long", zipped("long.kpl", b" " * (5 << 20))),
    ("damaged data", changed("data.kpl", (False, LOCAL_DATA + 40), (False, LOCAL_DATA + 50))),
    ("wrong CRC", changed("crc.kpl", (False, 14), (True, 16))),
    ("local header unlike the central", changed("local.kpl", (False, 14))),
    ("cut short", changed("short.kpl", -30)),
    ("encrypted", changed("locked.kpl", (False, 6, 1), (True, 8, 1))),
    ("LZMA", zipped("lzma.kpl", compress_type=zipfile.ZIP_LZMA)),
]
for what, path in refused:
    done = subprocess.run([TBPCONV, path, "-", "--to", "gpl"], capture_output=True, text=True,
                          check=False)
    check(f"{what}: status", done.returncode, 1)
    check(f"{what}: said of the file", path in done.stderr and done.stdout == "", True)

for failure in failures:
    print(failure)
print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
sys.exit(1 if failures else 0)
