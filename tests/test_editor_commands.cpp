#include <algorithm>
#include <array>

#include "machine/host.h"
#include "tests/kit_test.h"
#include "tests/test_editor_util.h"

namespace {

using editor_test::color_of;
using editor_test::rgb;
using editor_test::Rgb;
using namespace tintbench;

class EditorCommands : public editor_test::EditorBench {
 protected:
  void SetUp() override {
    EditorBench::SetUp();
    // Every entry distinct, so a write to the wrong entry shows.
    for (int i = 0; i < 256; ++i) {
      set_entry(i, {std::uint8_t(i % 64), std::uint8_t((i * 5 + 7) % 64),
                    std::uint8_t((i * 11 + 3) % 64)});
    }
    fill_screen([](int x, int y) { return std::uint8_t((x * 7 + y * 13) % 256); });
    color_white = {63, 63, 63};  // as start-up sets it
  }
  // What the main loop does around a command.
  void command(int code) {
    DoButton(std::int16_t(code));
    Update_Nums();
  }
  // Colour A at entry a and colour B at entry b, working copies loaded as after a command.
  void choose(int a, int b) {
    index_A = std::int16_t(a);
    index_B = std::int16_t(b);
    Update_Nums();
  }
  std::array<RGB_color, 256> dac_before() const { return m.dac; }
  // Every entry but `except` still holds what `before` held.
  void expect_others_unchanged(const std::array<RGB_color, 256>& before, int except) const {
    for (int i = 0; i < 256; ++i) {
      if (i != except) {
        EXPECT_EQ(rgb(entry(i)), rgb(before[std::size_t(i)])) << "entry " << i;
      }
    }
  }
};

int stepped(int code_in_block, int v) {
  switch (code_in_block) {
    case 0:
      return std::min(v + 1, 63);
    case 1:
      return std::min(v + 5, 63);
    case 2:
      return std::max(v - 1, 0);
    default:
      return std::max(v - 5, 0);
  }
}

TEST_F(EditorCommands, StepsKeepEveryValueWithinItsLimits) {
  // Codes 8..11 for A and 19..22 for B, every channel, every starting value.
  for (const int side : {0, 1}) {
    for (int channel = 1; channel <= 3; ++channel) {
      for (int step = 0; step < 4; ++step) {
        for (int v = 0; v <= 63; ++v) {
          choose(40, 200);
          const int entry_no = side == 0 ? 40 : 200;
          Rgb start = rgb(entry(entry_no));
          start[std::size_t(channel - 1)] = v;
          set_entry(entry_no, color_of(start));
          Update_Nums();
          command(4 + channel + 11 * side);  // select the channel
          const auto before = dac_before();
          command(8 + step + 11 * side);
          Rgb want = start;
          want[std::size_t(channel - 1)] = stepped(step, v);
          ASSERT_EQ(rgb(entry(entry_no)), want)
              << "side " << side << " channel " << channel << " step " << step << " from " << v;
          expect_others_unchanged(before, entry_no);
        }
      }
    }
  }
}

TEST_F(EditorCommands, NamedStepLimits) {
  struct Case {
    int code, from, to;
  };
  constexpr Case kCases[] = {{9, 58, 63}, {9, 59, 63}, {9, 63, 63}, {8, 62, 63},
                             {8, 63, 63}, {11, 5, 0},  {11, 4, 0},  {10, 0, 0}};
  each_case(kCases, [&](const Case& c) {
    set_entry(90, {std::uint8_t(c.from), 20, 30});
    choose(90, 0);
    command(5);
    command(c.code);
    EXPECT_EQ(rgb(entry(90)), (Rgb{c.to, 20, 30})) << "code " << c.code << " from " << c.from;
  });
}

TEST_F(EditorCommands, ChannelButtonsChooseAndDrawNothing) {
  constexpr int kCodes[] = {5, 6, 7, 16, 17, 18};
  choose(3, 4);
  for (int code : kCodes) {
    const auto dac = dac_before();
    const auto frame = m.vram;
    DoButton(std::int16_t(code));
    const int want = code <= 7 ? code - 4 : code - 15;
    EXPECT_EQ(code <= 7 ? channel_A : channel_B, want) << code;
    EXPECT_EQ(m.vram, frame) << code;
    expect_others_unchanged(dac, -1);
  }
  EXPECT_EQ(channel_A, 3);
  EXPECT_EQ(channel_B, 3);
}

TEST_F(EditorCommands, BlackInvertWhiteOnAChosenColour) {
  struct Case {
    int code, entry_no;
    Rgb start, want;
  };
  const Case kCases[] = {{1, 30, {12, 34, 56}, {0, 0, 0}},    {2, 30, {0, 32, 63}, {63, 31, 0}},
                         {3, 30, {12, 34, 56}, {63, 63, 63}}, {12, 70, {12, 34, 56}, {0, 0, 0}},
                         {13, 70, {0, 32, 63}, {63, 31, 0}},  {14, 70, {12, 34, 56}, {63, 63, 63}}};
  each_case(kCases, [&](const Case& c) {
    set_entry(c.entry_no, color_of(c.start));
    choose(30, 70);
    const auto before = dac_before();
    DoButton(std::int16_t(c.code));
    EXPECT_EQ(rgb(entry(c.entry_no)), c.want) << "code " << c.code;
    expect_others_unchanged(before, c.entry_no);
    // Black and white leave the working copy to the refresh; invert changes it itself.
    const RGB_color& work = c.code <= 11 ? color_A : color_B;
    EXPECT_EQ(rgb(work), (c.code == 2 || c.code == 13) ? c.want : c.start) << "code " << c.code;
  });
}

TEST_F(EditorCommands, InvertTwiceGivesTheColourBack) {
  set_entry(77, {5, 40, 63});
  choose(77, 77);
  command(2);
  command(13);  // colour B is the same entry: it sees the first inversion
  EXPECT_EQ(rgb(entry(77)), (Rgb{5, 40, 63}));
  EXPECT_EQ(rgb(color_A), (Rgb{5, 40, 63}));
  EXPECT_EQ(rgb(color_B), (Rgb{5, 40, 63}));
}

TEST_F(EditorCommands, NoChosenColourMeansNoChange) {
  each_case(std::array{1, 2, 3}, [&](int code) {
    choose(0, 50);
    const auto before = dac_before();
    command(code);
    expect_others_unchanged(before, -1);
    EXPECT_EQ(rgb(color_A), rgb(before[0])) << "A shows entry 0 after the refresh";
  });
  each_case(std::array{12, 13, 14}, [&](int code) {
    choose(50, 0);
    const auto before = dac_before();
    command(code);
    expect_others_unchanged(before, -1);
  });
}

TEST_F(EditorCommands, CopyNeedsTheOtherColourOnly) {
  struct Case {
    int code, a, b, changed;
  };
  // changed: the entry that takes the other colour, -1 for none.
  constexpr Case kCases[] = {{4, 20, 60, 20},  {4, 0, 60, 0},  {4, 20, 0, -1},
                             {15, 20, 60, 60}, {15, 20, 0, 0}, {15, 0, 60, -1}};
  each_case(kCases, [&](const Case& c) {
    choose(c.a, c.b);
    const auto before = dac_before();
    const RGB_color source = c.code == 4 ? color_B : color_A;
    command(c.code);
    if (c.changed >= 0) {
      EXPECT_EQ(rgb(entry(c.changed)), rgb(source)) << "code " << c.code << " a " << c.a;
    }
    expect_others_unchanged(before, c.changed);
  });
}

TEST_F(EditorCommands, StepWithoutChannelRewritesTheSameColour) {
  choose(33, 44);
  for (int code : {8, 9, 10, 11, 19, 20, 21, 22}) {
    const auto before = dac_before();
    const auto serial = m.dac_serial;
    command(code);
    expect_others_unchanged(before, -1);
    EXPECT_NE(m.dac_serial, serial) << "code " << code << " writes its entry back";
  }
}

TEST_F(EditorCommands, StepAsTheVeryFirstCommandWritesBlackIntoEntryZero) {
  // Nothing has loaded the working copies yet, and no channel can be chosen.
  const auto before = dac_before();
  ASSERT_NE(rgb(before[0]), (Rgb{0, 0, 0}));
  command(8);
  EXPECT_EQ(rgb(entry(0)), (Rgb{0, 0, 0}));
  expect_others_unchanged(before, 0);
  EXPECT_EQ(rgb(color_A), (Rgb{0, 0, 0}));
}

TEST_F(EditorCommands, SameEntryChangedThroughEitherShowsInBoth) {
  set_entry(120, {10, 10, 10});
  choose(120, 120);
  command(16);  // red of B
  command(20);  // +5
  EXPECT_EQ(rgb(color_A), (Rgb{15, 10, 10}));
  EXPECT_EQ(rgb(color_B), (Rgb{15, 10, 10}));
}

TEST_F(EditorCommands, ClearBlackensOneTo254Only) {
  choose(5, 250);
  channel_A = 2;
  channel_B = 3;
  const auto before = dac_before();
  command(28);
  for (int i = 1; i <= 254; ++i) EXPECT_EQ(rgb(entry(i)), (Rgb{0, 0, 0})) << i;
  EXPECT_EQ(rgb(entry(0)), rgb(before[0]));
  EXPECT_EQ(rgb(entry(255)), rgb(before[255]));
  EXPECT_EQ(index_A, 5);
  EXPECT_EQ(index_B, 250);
  EXPECT_EQ(channel_A, 2);
  EXPECT_EQ(channel_B, 3);
  EXPECT_EQ(rgb(color_A), (Rgb{0, 0, 0}));
  EXPECT_EQ(rgb(color_B), (Rgb{0, 0, 0}));
}

TEST_F(EditorCommands, CodesThatAreNotItsOwnDoNothingButWait) {
  choose(8, 9);
  for (int code : {0, 24, 25, 31, -1, 100}) {
    const auto before = dac_before();
    const auto frame = m.vram;
    const auto start_ns = m.time_ns;
    DoButton(std::int16_t(code));
    EXPECT_EQ(m.time_ns - start_ns, 200'000'000) << code;
    EXPECT_EQ(m.vram, frame) << code;
    expect_others_unchanged(before, -1);
  }
}

TEST_F(EditorCommands, QuitReturnsToTextModeWithStatusZero) {
  // The farewell waits for a button.
  kit_test::Headless h(kit_test::ScriptBuilder().mouse(0, 0, 1).wait(1000).text());
  Set_Mode(0x13);
  try {
    DoButton(30);
    FAIL() << "quit returned";
  } catch (const vga::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(m.mode, vga::kModeText);
}

}  // namespace
