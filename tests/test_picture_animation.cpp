// A picture's animation as its files hold it: the frames (short steps merged, so that every
// browser plays them at their pace) and the animated PNG, read back by Pillow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "record/cycle_frames.h"
#include "record/picture_apng.h"
#include "tests/kit_test.h"

namespace {

using vga::PictureGifFrame;

// A 3 x 2 picture of entries 0, 1, 2 / 2, 1, 0; entry 9 is in no pixel.
vga::Picture small_picture() {
  vga::Picture picture;
  picture.width = 3;
  picture.height = 2;
  picture.pixels = {0, 1, 2, 2, 1, 0};
  return picture;
}

// Frame k gives entry 1 the level 4 * k (8-bit: 4k * 255 / 63 rounded) and entry 9 a level of
// its own, which the picture never shows.
PictureGifFrame frame(int k, std::int64_t duration_cs, int hidden = 0) {
  PictureGifFrame f;
  f.colours[1] = {std::uint8_t(4 * k), std::uint8_t(4 * k), std::uint8_t(4 * k)};
  f.colours[9] = {std::uint8_t(hidden), 0, 0};
  f.duration_cs = duration_cs;
  return f;
}

TEST(CycleFrames, ShortStepsGoWithTheNextAndTheTotalStays) {
  const struct {
    std::vector<PictureGifFrame> in;
    std::vector<std::int64_t> durations_cs;
    std::vector<int> entry_one;  // entry 1's six-bit level in each frame, /4
    int merged;
  } cases[] = {
      // 1 cs steps: each gives its time to the next; the last to the one before.
      {{frame(0, 1), frame(1, 1), frame(2, 3), frame(3, 1)}, {2, 4}, {1, 2}, 2},
      // A change the picture does not show lengthens the frame; a zero frame is nothing.
      {{frame(0, 5), frame(0, 3, 7), frame(1, 0), frame(2, 2)}, {8, 2}, {0, 2}, 0},
      // One short frame alone stays.
      {{frame(4, 1)}, {1}, {4}, 0},
      // Merging makes two alike neighbours, which become one.
      {{frame(1, 4), frame(2, 1), frame(1, 4)}, {9}, {1}, 1},
  };
  const vga::Picture picture = small_picture();
  for (const auto& c : cases) {
    const vga::CycleFrames made = vga::cycle_frames(picture, c.in);
    ASSERT_EQ(made.frames.size(), c.durations_cs.size());
    EXPECT_EQ(made.merged_steps, c.merged);
    for (std::size_t i = 0; i < made.frames.size(); ++i) {
      EXPECT_EQ(made.frames[i].duration_cs, c.durations_cs[i]) << i;
      const int level = 4 * c.entry_one[i];
      EXPECT_EQ(int(made.frames[i].shown[1][0]), (level * 255 * 2 + 63) / 126) << i;
    }
    // After the first, a frame is the box of entry 1's pixels, the middle column.
    for (std::size_t i = 1; i < made.frames.size(); ++i) {
      const vga::Box& box = made.frames[i].box;
      EXPECT_EQ(std::vector<int>({box.left, box.top, box.right, box.bottom}),
                std::vector<int>({1, 0, 1, 1}));
    }
  }
}

TEST(PictureApng, PillowPlaysItFrameByFrame) {
  kit_test::ScratchDir dir;
  const std::vector<PictureGifFrame> frames = {frame(0, 25), frame(5, 1), frame(10, 40)};
  ASSERT_TRUE(vga::write_picture_apng(small_picture(), frames, "cycle.png"));
  dir.write("read.py",
            "from PIL import Image\n"
            "im = Image.open('cycle.png')\n"
            "print(im.format, im.n_frames, im.size, im.info.get('loop'))\n"
            "for i in range(im.n_frames):\n"
            "    im.seek(i)\n"
            "    rgb = im.convert('RGB')\n"
            "    print(im.info['duration'], [rgb.getpixel((x, y))[0] for y in range(2) "
            "for x in range(3)])\n");
  ASSERT_EQ(std::system("/usr/bin/python3 read.py > out.txt 2>&1"), 0) << dir.read("out.txt");
  // Entry 1 at six-bit level 0 (shown 0) for 25 cs, then 40 (shown 40 * 255 / 63 = 161.9, 162)
  // for 41 cs: the 1 cs step at level 20 goes with the next. Entries 0 and 2 are black.
  EXPECT_EQ(dir.read("out.txt"),
            "PNG 2 (3, 2) 0\n"
            "250.0 [0, 0, 0, 0, 0, 0]\n"
            "410.0 [0, 162, 0, 0, 162, 0]\n");
}

}  // namespace
