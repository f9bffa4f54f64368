// The headless picture-save and the picture's animations, through the editor's run and read
// back by readers that are not ours: Pillow (GIF, PNG, PCX, animated PNG) and netpbm's
// ilbmtoppm (ILBM); the range chunks' bytes worked out by hand.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

#include "tests/kit_test.h"

namespace {

using kit_test::ScratchDir;

struct Outcome {
  int status;
  std::string err;
};

Outcome run(const std::string& args) {
  const std::string command = std::string(KIT_BINARY_DIR) + "/bin/tintbench " + args +
                              " </dev/null >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ScratchDir::read_file("stderr.txt")};
}

std::string python(const ScratchDir& dir, const std::string& code) {
  dir.write("read.py", "from PIL import Image\n" + code);
  const int raw = std::system("/usr/bin/python3 read.py >out.txt 2>&1");
  EXPECT_EQ(raw, 0) << dir.read("out.txt");
  return dir.read("out.txt");
}

// A 4 x 5 indexed picture: row y is 1 + y, 2, 3, 4 (Pillow writes it).
void write_picture(const ScratchDir& dir) {
  python(dir,
         "im = Image.new('P', (4, 5))\n"
         "im.putdata([v for y in range(5) for v in (1 + y, 2, 3, 4)])\n"
         "im.putpalette([0] * 768)\nim.save('pic.png')\n");
}

// The live table of a dump as 8-bit levels: six bits to eight, rounded.
std::string palette_text(const std::string& dump) {
  std::ostringstream out;
  out << "[";
  for (std::size_t i = 0; i < 768; ++i) {
    const int six = static_cast<unsigned char>(dump[64000 + i]);
    out << (i ? ", " : "") << (six * 255 * 2 + 63) / 126;
  }
  out << "]";
  return out.str();
}

TEST(PictureSave, EachFormatHoldsThePixelsTheTableAndTheRanges) {
  ScratchDir dir;
  write_picture(dir);
  dir.write("s.txt",
            "wait 100\ndump table\npicture-save s.gif\npicture-save s.png\npicture-save s.pcx\n"
            "picture-save s.lbm\npicture-save s.bbm\n");
  const Outcome r = run("--headless s.txt --picture pic.png --cycle 1-4:4");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            "tintbench: s.png: warning: a PNG keeps no cycling ranges: the range is not written\n"
            "tintbench: s.pcx: warning: a PCX keeps no cycling ranges: the range is not written\n");
  const std::string pixels = "[1, 2, 3, 4, 2, 2, 3, 4, 3, 2, 3, 4, 4, 2, 3, 4, 5, 2, 3, 4]";
  const std::string want = "(4, 5) " + pixels + " " + palette_text(dir.read("table")) + "\n";
  EXPECT_EQ(python(dir,
                   "for name in ['s.gif', 's.png', 's.pcx']:\n"
                   "    im = Image.open(name)\n"
                   "    print(im.size, list(im.getdata()), im.getpalette()[:768])\n"),
            want + want + want);
  // ilbmtoppm: each pixel in its colour, the same as the PNG's.
  ASSERT_EQ(std::system("ilbmtoppm s.lbm > lbm.ppm 2>/dev/null"), 0);
  ASSERT_EQ(std::system("ilbmtoppm s.bbm > bbm.ppm 2>/dev/null"), 0);
  EXPECT_EQ(python(dir,
                   "a = [Image.open(n).convert('RGB').tobytes() for n in "
                   "('lbm.ppm', 'bbm.ppm', 's.png')]\n"
                   "print(a[0] == a[2], a[1] == a[2])\n"),
            "True True\n");
  // CRNG: pad, rate 4 * 16384 / 60 = 1092.3 (0x0444), flags 1 (on), entries 1 and 4; GrafX2's
  // sub-block the same rate, flags and entries.
  const std::string crng("CRNG\0\0\0\x08\0\0\x04\x44\0\x01\x01\x04", 16);
  EXPECT_NE(dir.read("s.lbm").find(crng), std::string::npos);
  EXPECT_NE(dir.read("s.bbm").find(crng), std::string::npos);
  EXPECT_NE(dir.read("s.gif").find(std::string("1.0\x06\x04\x44\0\x01\x01\x04\0", 11)),
            std::string::npos);
  // And the kit opens what it saved turning as it was: from 0.1 s for a second, steps at 0.25,
  // 0.5, 0.75 and 1 s, five frames.
  dir.write("again.txt", "wait 100\npicture-gif again.gif 1\n");
  EXPECT_EQ(run("--headless again.txt --picture s.lbm").status, 0);
  EXPECT_EQ(python(dir, "print(Image.open('again.gif').n_frames)\n"), "5\n");
}

TEST(PictureGif, AnAnimatedPngInTheWindowsShapeAndNoStepUnder2cs) {
  ScratchDir dir;
  write_picture(dir);
  dir.write("s.txt", "wait 100\npicture-gif slow.png 1 4:3\npicture-gif fast.gif 0.5\n");
  // 1..4 at 4 steps a second: from 0.1 s steps at 0.25, 0.5 and 0.75 s. 5..8 at 80 steps a
  // second (1.25 cs each) over the bottom row's entry 5.
  const Outcome r = run("--headless s.txt --picture pic.png --cycle 1-4:4 --cycle 5-8:80");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("tintbench: slow.png: note: "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("steps shorter than 2 cs shown with the next"), std::string::npos);
  const std::string read = python(dir,
                                  "for name in ['slow.png', 'fast.gif']:\n"
                                  "    im = Image.open(name)\n"
                                  "    d = []\n"
                                  "    for i in range(im.n_frames):\n"
                                  "        im.seek(i)\n"
                                  "        d.append(im.info['duration'])\n"
                                  "    print(im.format, im.size, sum(d), min(d) >= 20)\n"
                                  "im = Image.open('slow.png').convert('RGB')\n"
                                  "print([im.getpixel((0, y)) == im.getpixel((0, z)) "
                                  "for y, z in ((2, 3), (1, 2), (3, 4))])\n");
  // 5 rows shown as 6 (5 * 6 / 5): the shown rows' middles fall on rows 0, 1, 2, 2, 3, 4.
  EXPECT_EQ(read,
            "PNG (4, 6) 1000.0 True\n"
            "GIF (4, 5) 500 True\n"
            "[True, False, False]\n");
}

// An artist's session: two ranges typed at the prompt, the second taken back, the picture
// saved; opened again, it keeps the one range. CRNG: 4 steps a second is 0x0444, 10 is 0x0AAB
// (10 * 16384 / 60 = 2730.7).
TEST(PictureSave, KeepsTheRangesTypedAtThePromptAsTheyStand) {
  ScratchDir dir;
  write_picture(dir);
  dir.write(
      "s.txt",
      "wait 100\nkeys :cycle\\s1\\s4\\s4\\n\nwait 200\nkeys :cycle\\s5\\s8\\s10\\n\nwait 200\n"
      "picture-save both.lbm\nkeys \\x1a\nwait 200\npicture-save one.lbm\n");
  const Outcome r = run("--headless s.txt --picture pic.png");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string first("CRNG\0\0\0\x08\0\0\x04\x44\0\x01\x01\x04", 16);
  const std::string second("CRNG\0\0\0\x08\0\0\x0a\xab\0\x01\x05\x08", 16);
  const std::string both = dir.read("both.lbm"), one = dir.read("one.lbm");
  EXPECT_NE(both.find(first), std::string::npos);
  EXPECT_NE(both.find(second), std::string::npos);
  EXPECT_NE(one.find(first), std::string::npos);
  EXPECT_EQ(one.find("CRNG", one.find(first) + 4), std::string::npos);  // one range only
  dir.write("again.txt", "wait 100\npicture-save again.lbm\n");
  ASSERT_EQ(run("--headless again.txt --picture one.lbm").status, 0);
  const std::string again = dir.read("again.lbm");
  EXPECT_NE(again.find(first), std::string::npos);
  EXPECT_EQ(again.find("CRNG", again.find(first) + 4), std::string::npos);
}

}  // namespace
