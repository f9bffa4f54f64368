#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "font/font8x8.h"
#include "machine/services.h"
#include "machine/vga.h"
#include "tests/kit_test.h"

namespace {

// A machine no one drives has a bare host of its own: its time passes, its clock reads it, and
// no other machine's, the process's included, moves with it.
TEST(BareHost, DrivesItsOwnMachineAlone) {
  const auto a = std::make_unique<vga::Machine>();
  const auto b = std::make_unique<vga::Machine>();
  const std::int64_t process_ns = vga::machine().time_ns;
  EXPECT_EQ(&a->host->machine(), a.get());
  a->host->delay(2'500'000'000);
  EXPECT_EQ(a->time_ns, 2'500'000'000);
  EXPECT_EQ(a->host->clock_seconds(), 2);
  EXPECT_EQ(b->time_ns, 0);
  EXPECT_EQ(vga::machine().time_ns, process_ns);
  EXPECT_THROW(a->host->wait_for_key(), vga::ProgramExit);  // no key can ever come
}

TEST(Keyboard, BufferHoldsFifteenKeysAndDropsTheRest) {
  vga::KeyBuffer keys;
  for (int i = 0; i < 20; ++i) EXPECT_EQ(keys.push(std::uint8_t('a' + i), 0), i < 15) << i;
  for (int i = 0; i < 15; ++i) EXPECT_EQ(keys.read(), 'a' + i);
  EXPECT_FALSE(keys.waiting());
}

TEST(Keyboard, KeyWithoutAsciiReadsAsZeroThenScanCode) {
  kit_test::Headless h("keys x\\x00\\x3b\\n\nwait 1\n");
  EXPECT_TRUE(vga::key_waiting());  // the test runs the script's first moment
  EXPECT_EQ(vga::read_key(), 'x');
  EXPECT_EQ(vga::read_key(), 0);
  EXPECT_TRUE(vga::key_waiting());
  EXPECT_EQ(vga::read_key(), 0x3b);
  EXPECT_EQ(vga::read_key(), 13);
  EXPECT_FALSE(vga::key_waiting());
}

TEST(Keyboard, TestDoesNotTakeTheKey) {
  kit_test::Headless h("keys q\nwait 1\n");
  EXPECT_TRUE(vga::key_waiting());
  EXPECT_TRUE(vga::key_waiting());
  EXPECT_EQ(vga::read_key(), 'q');
}

TEST(Keyboard, TakingAWaitingKeyCostsNoTimeAndBringsNoInput) {
  kit_test::Headless h("keys a\\x00\\x3b\nwait 1\nkeys b\n");
  EXPECT_EQ(vga::take_key_if_waiting(), -1);  // the script's first moment has not been run
  EXPECT_EQ(h.m.time_ns, 0);
  EXPECT_TRUE(vga::key_waiting());  // a charged service runs it
  const std::int64_t after_test_ns = h.m.time_ns;
  EXPECT_EQ(vga::take_key_if_waiting(), 'a');
  EXPECT_EQ(vga::take_key_if_waiting(), 0);
  EXPECT_EQ(vga::take_key_if_waiting(), 0x3b);
  EXPECT_EQ(vga::take_key_if_waiting(), -1);
  EXPECT_EQ(h.m.time_ns, after_test_ns);
}

TEST(Caption, KeptCutAndCountedOnlyWhenItChanges) {
  kit_test::Headless h;
  const std::uint32_t serial = h.m.caption_serial;
  vga::set_caption("tintbench - sunset.tbp");
  EXPECT_STREQ(h.m.caption.data(), "tintbench - sunset.tbp");
  vga::set_caption("tintbench - sunset.tbp");
  EXPECT_EQ(h.m.caption_serial, serial + 1);
  vga::set_caption(std::string(100, 'x'));
  EXPECT_EQ(std::string(h.m.caption.data()), std::string(vga::kCaptionBytes - 1, 'x'));
  EXPECT_EQ(h.m.time_ns, 0);
  h.m.reset();
  EXPECT_STREQ(h.m.caption.data(), "");
}

TEST(Mouse, DriverFunctions) {
  kit_test::Headless h("mouse 639 199 5\nwait 1\n");
  vga::Regs out;
  vga::mouse_interrupt({0, 0, 0, 0}, out);
  EXPECT_EQ(out.ax, 0xFFFF);
  EXPECT_EQ(out.bx, 3);
  EXPECT_FALSE(h.m.mouse.shown);
  vga::mouse_interrupt({1, 0, 0, 0}, out);
  EXPECT_TRUE(h.m.mouse.shown);
  vga::mouse_interrupt({3, 0, 0, 0}, out);
  EXPECT_EQ(out.cx, 639);
  EXPECT_EQ(out.dx, 199);
  EXPECT_EQ(out.bx, 5);
}

using kit_test::console_row;

TEST(Console, PrintsInInk7WrapsAndScrolls) {
  kit_test::Headless h;
  Set_Mode(0x13);
  vga::console_clear();
  vga::console_print("\n    *.tbp Listing   \n\n");
  EXPECT_EQ(console_row(h.m, 0), "");
  EXPECT_EQ(console_row(h.m, 1), "    *.tbp Listing");
  EXPECT_EQ(h.m.cursor_row, 3);
  vga::console_printf("  %s\n", "sunset.tbp");
  EXPECT_EQ(console_row(h.m, 3), "  sunset.tbp");
  vga::console_print(std::string(45, 'x'));  // 40 on one line, 5 on the next
  EXPECT_EQ(console_row(h.m, 4), std::string(40, 'x'));
  EXPECT_EQ(console_row(h.m, 5), "xxxxx");
  for (int i = 0; i < 22; ++i) vga::console_print("\n");  // passes the last row thrice
  EXPECT_EQ(h.m.cursor_row, 24);
  EXPECT_EQ(console_row(h.m, 0), "  sunset.tbp");
  EXPECT_EQ(console_row(h.m, 24), "");
  vga::console_clear();
  EXPECT_EQ(h.m.cursor_row, 0);
  EXPECT_EQ(h.m.cursor_col, 0);
}

// What a display says of a prompt: the row's text read back from the screen, through the
// glyphs alone.
TEST(Console, TextOfARowIsReadFromTheScreen) {
  kit_test::Headless h;
  Set_Mode(0x13);
  vga::console_clear();
  vga::console_print("\n Save file as: ab~{}  ");
  EXPECT_EQ(vga::console_text(0), "");
  EXPECT_EQ(vga::console_text(1), " Save file as: ab~{}");
  EXPECT_EQ(vga::console_text(-1), "");
  EXPECT_EQ(vga::console_text(vga::kConsoleRows), "");
  // A cell in another colour than the ink, or one a glyph does not fill, is a blank.
  for (int gy = 0; gy < 8; ++gy) {
    for (int gx = 0; gx < 8; ++gx) {  // the S (row 1, column 1) in entry 12
      auto& pixel = h.m.vram[std::size_t((8 + gy) * vga::kScreenWidth + 8 + gx)];
      if (pixel == vga::kConsoleInk) pixel = 12;
    }
  }
  h.m.vram[std::size_t(8 * vga::kScreenWidth + 8 * 39)] = vga::kConsoleInk;  // a stray dot
  EXPECT_EQ(vga::console_text(1), "  ave file as: ab~{}");
}

TEST(Console, FontCoversPrintableAscii) {
  for (int c = vga::kFontFirst; c <= vga::kFontLast; ++c) {
    int lit = 0;
    for (auto row : vga::kFont8x8[c - vga::kFontFirst]) lit += __builtin_popcount(row);
    EXPECT_EQ(lit == 0, c == ' ') << char(c);
    for (int d = vga::kFontFirst; d < c; ++d) {
      EXPECT_NE(vga::kFont8x8[c - vga::kFontFirst], vga::kFont8x8[d - vga::kFontFirst])
          << char(c) << " looks like " << char(d);
    }
  }
}

struct WordCase {
  const char* keys;  // '|' splits it into separate typings: the key buffer holds 15
  const char* word;
  const char* echoed;  // what the prompt line shows afterwards
};

TEST(Console, ReadWord) {
  const WordCase cases[] = {
      {"sunset\\n", "sunset", "sunset"},
      {"\\s\\s\\n\\nsunset\\n", "sunset", "sunset"},  // blanks and empty lines skipped
      {"sunsex\\bt\\n", "sunset", "sunset"},
      {"ab\\b\\b\\bcd\\n", "cd", "cd"},  // Backspace on an empty line does nothing
      {"one two\\n", "one", "one two"},  // the rest of the line is dropped
      {"abcdefghijklmn|op\\n", "abcdefghijkl", "abcdefghijkl"},  // 12 kept, the rest refused
      {"abcdefghijklm|\\bz\\n", "abcdefghijkz", "abcdefghijkz"},
      {"a\\x00\\x3bb\\n", "ab", "ab"},  // a key without ASCII code is ignored
      {"abc\\edef\\n", "def", "def"},   // Esc erases the line
  };
  for (const auto& c : cases) {
    std::string script = std::string("keys ") + c.keys + "\nwait 1\n";
    for (std::size_t bar; (bar = script.find('|')) != std::string::npos;) {
      script.replace(bar, 1, "\nwait 1\nkeys ");
    }
    kit_test::Headless h(script);
    Set_Mode(0x13);
    vga::console_clear();
    std::array<char, 13> buffer;
    buffer.fill('#');
    const std::size_t length = vga::console_read_word(buffer);
    EXPECT_STREQ(buffer.data(), c.word) << c.keys;
    EXPECT_EQ(length, std::strlen(c.word));
    std::string shown;
    for (int row = 0; row < 4; ++row) shown += console_row(h.m, row);
    EXPECT_EQ(shown, c.echoed) << c.keys;
  }
}

TEST(Console, ReadWordTellsAWordCutByTheFullLine) {
  struct Case {
    const char* keys;
    bool cut;
  };
  const Case cases[] = {
      {"abcdefghijkl\\n", false},        // twelve fit
      {"abcdefghijklm\\n", true},        // the thirteenth is refused
      {"abcdefghijk m\\n", false},       // refused after the word ended
      {"abcdefghijkl\\s\\n", false},     // a refused blank ends the word
      {"abcdefghijklm|\\bz\\n", false},  // edited after the refusal: what is shown is kept
      {"abcdefghijklm|\\eok\\n", false},
  };
  for (const Case& c : cases) {
    std::string script = std::string("keys ") + c.keys + "\nwait 1\n";
    for (std::size_t bar; (bar = script.find('|')) != std::string::npos;) {
      script.replace(bar, 1, "\nwait 1\nkeys ");
    }
    kit_test::Headless h(script);
    Set_Mode(0x13);
    std::array<char, 13> buffer;
    bool cut = !c.cut;
    vga::console_read_word(buffer, cut);
    EXPECT_EQ(cut, c.cut) << c.keys;
  }
}

TEST(Console, ReadWordNeverStoresPastItsBuffer) {
  kit_test::Headless h("keys abcdefgh\\n\nwait 1\n");
  Set_Mode(0x13);
  std::array<char, 8> guarded;
  guarded.fill('#');
  EXPECT_EQ(vga::console_read_word(std::span<char>(guarded.data(), 5)), 4u);
  EXPECT_STREQ(guarded.data(), "abcd");
  EXPECT_EQ(guarded[5], '#');
}

TEST(Console, SecondWordDoesNotAnswerTheNextRead) {
  kit_test::Headless h("keys first second\\n\nwait 1\nkeys third\\n\nwait 1\n");
  Set_Mode(0x13);
  std::array<char, 13> buffer;
  vga::console_read_word(buffer);
  EXPECT_STREQ(buffer.data(), "first");
  vga::console_read_word(buffer);
  EXPECT_STREQ(buffer.data(), "third");
}

TEST(DirectorySearch, OrdinaryFilesMatchedWithoutCaseInSortedOrder) {
  kit_test::ScratchDir dir;
  for (const char* name : {"zeta.tbp", "Alpha.TBP", "beta.Tbp", "gamma.tbp.bak", "notes.txt",
                           ".hidden.tbp", "averyverylongname.tbp"}) {
    dir.write(name, "x");
  }
  std::filesystem::create_directory(dir.path() / "folder.tbp");
  std::vector<std::string> names;
  vga::find_t record;
  for (int done = vga::find_first("*.tbp", 0, &record); done == 0; done = vga::find_next(&record)) {
    names.emplace_back(record.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Alpha.TBP", "beta.Tbp", "zeta.tbp"}));
}

TEST(DirectorySearch, EmptyDirectoryFindsNothing) {
  kit_test::ScratchDir dir;
  vga::find_t record;
  EXPECT_NE(vga::find_first("*.tbp", 0, &record), 0);
}

TEST(Clock, HeadlessClockStartsFixedAndFollowsProgramTime) {
  kit_test::Headless h("wait 5000\n");
  const auto start = vga::clock_seconds();
  vga::delay_ms(3000);
  EXPECT_EQ(vga::clock_seconds(), start + 3);
}

}  // namespace
