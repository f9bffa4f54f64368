#include <gtest/gtest.h>

#include <string>

#include "hosts/headless/script.h"
#include "machine/services.h"
#include "machine/vga.h"
#include "tests/kit_test.h"
#include "tests/script_builder.h"

namespace {

using Kind = vga::ScriptCommand::Kind;

// A refusal as "LINE: what is wrong", the way the host tells it after the script's name; empty
// for a script that is taken.
std::string refusal(const vga::Result<vga::Script>& script) {
  if (script) return {};
  return std::to_string(script.failure().line) + ": " + script.failure().reason;
}

TEST(Script, CommandsAndTheirMoments) {
  const auto script = vga::parse_script("# a comment\n\nmouse 640 0 0\n");
  EXPECT_FALSE(script);
  EXPECT_EQ(refusal(script), "3: bad mouse x (0..639)");

  const auto ok = vga::parse_script(
      "mouse 10 20 3\r\nwait 1.5\nkeys a\\sb\\n\\e\\b\\\\\\x41\nwait .25\n  \nshot out put.png\n"
      "dump d.bin\nwait 100\n");
  ASSERT_TRUE(ok) << refusal(ok);
  const auto& c = ok->commands;
  ASSERT_EQ(c.size(), 5u);
  EXPECT_EQ(c[0].kind, Kind::mouse);
  EXPECT_EQ(c[0].due_ns, 0);
  EXPECT_EQ(c[0].x, 10);
  EXPECT_EQ(c[0].buttons, 3);
  EXPECT_EQ(c[1].kind, Kind::keys);
  EXPECT_EQ(c[1].due_ns, 1'500'000);
  EXPECT_EQ(c[1].bytes, std::string("a b\r\x1b\b\\A"));
  EXPECT_EQ(c[2].path, "out put.png");
  EXPECT_EQ(c[2].due_ns, 1'750'000);
  EXPECT_EQ(c[2].line, 6);
  EXPECT_EQ(c[3].kind, Kind::dump);
  EXPECT_EQ(c[4].kind, Kind::end);  // the end of the script
  EXPECT_EQ(c[4].due_ns, 101'750'000);
}

// Blanks around a command and around a file's name are the script's layout: an indented line
// and a name with a blank after it mean what they would without. The text of keys is kept.
TEST(Script, BlanksAroundCommandsAndNamesAreLayout) {
  const auto ok = vga::parse_script("  wait 1\n\t shot a.png \t\n   # indented comment\nkeys b \n");
  ASSERT_TRUE(ok) << refusal(ok);
  const auto& c = ok->commands;
  ASSERT_EQ(c.size(), 3u);
  EXPECT_EQ(c[0].path, "a.png");
  EXPECT_EQ(c[0].due_ns, 1'000'000);
  EXPECT_EQ(c[1].bytes, "b ");
}

TEST(Script, TheTestsBuilderWritesScreenColumnsTwiceAndKeysAsEscapes) {
  const std::string text = kit_test::ScriptBuilder()
                               .click(10, 20, 2, 150)
                               .keys("a b\\\n\x1b\b\x01")
                               .wait(5)
                               .dump("d")
                               .text();
  EXPECT_EQ(text,
            "mouse 20 20 2\nwait 150\nmouse 20 20 0\nkeys a\\sb\\\\\\n\\e\\b\\x01\nwait 5\n"
            "dump d\n");
  const auto parsed = vga::parse_script(text);
  ASSERT_TRUE(parsed) << refusal(parsed);
  ASSERT_EQ(parsed->commands.size(), 5u);
  EXPECT_EQ(parsed->commands[2].kind, Kind::keys);
  EXPECT_EQ(parsed->commands[2].bytes, std::string("a b\\\r\x1b\b\x01"));  // Enter is CR
}

TEST(Script, RefusedLines) {
  const std::pair<std::string, std::string> cases[] = {
      {"jump 1", "1: unknown command 'jump'"},
      {"mouse 1 2", "1: mouse takes X Y B"},
      {"mouse 1 200 0", "1: bad mouse y (0..199)"},
      {"mouse 1 2 8", "1: bad button bits (0..7)"},
      {"mouse 1 2 x", "1: bad button bits (0..7)"},
      {"wait", "1: bad number of milliseconds"},
      {"wait -1", "1: bad number of milliseconds"},
      {"wait 1e3", "1: bad number of milliseconds"},
      {"wait .", "1: bad number of milliseconds"},
      {"keys", "1: keys takes TEXT"},
      {"keys a\\q", "1: unknown escape '\\q'"},
      {"keys \\x4", "1: \\x needs two hex digits"},
      {"keys ab\\", "1: a lone '\\' at the end of the keys"},
      {"shot", "1: shot takes FILE"},
      {"picture", "1: picture takes FILE"},
      {"end now", "1: end takes nothing"},
      {"#ok\nwait 1\nMouse 1 1 1", "3: unknown command 'Mouse'"},
      {"shot  \t", "1: shot takes FILE"},
      {"x" + std::string(1 << 20, 'y'),
       "1: unknown command 'x" + std::string(60, 'y') + "\xe2\x80\xa6'"},
  };
  for (const auto& [text, expected] : cases) {
    const auto script = vga::parse_script(text);
    EXPECT_FALSE(script) << text;
    EXPECT_EQ(refusal(script), expected) << text;
  }
}

// Nine waits of 999999999999 ms and one of 223372036863.775807 ms are 9223372036854775807 ns,
// the most a signed 64-bit count holds.
std::string waits_to_the_most(const std::string& then) {
  std::string text;
  for (int i = 0; i < 9; ++i) text += "wait 999999999999\n";
  return text + "wait 223372036863.775807\n" + then;
}

TEST(Script, ProgramTimeThatWouldPassTheMostThereIsIsRefused) {
  const std::string too_much =
      "the waits add up to more than 9223372036854775807 ns, the most program time there is";
  std::string ten_waits;
  for (int i = 0; i < 10; ++i) ten_waits += "wait 999999999999\n";
  const struct {
    std::string text;
    std::string error;  // empty: accepted
  } cases[] = {
      {ten_waits, "10: " + too_much},
      {waits_to_the_most(""), ""},
      {waits_to_the_most("mouse 1 1 1\nwait 0\n"), ""},
      {waits_to_the_most("mouse 1 1 1\nwait 0.000001\n"), "12: " + too_much},
      {waits_to_the_most("# still\n\nwait 1\n"), "13: " + too_much},
  };
  for (const auto& c : cases) {
    const auto script = vga::parse_script(c.text);
    EXPECT_EQ(refusal(script), c.error) << c.text;
    if (c.error.empty() && script) {
      EXPECT_EQ(script->commands.back().due_ns, INT64_MAX);
    }
  }
}

TEST(Headless, ProgramTimeStopsAtTheMostThereIsAndTheScriptEndsThere) {
  // A program that only waits, and one that polls the keys between its waits.
  for (const bool polls : {false, true}) {
    kit_test::Headless h(waits_to_the_most(""));
    int status = -1;
    try {
      for (int pass = 0; pass < 10'000; ++pass) {
        vga::delay_ms(4'000'000'000u);
        if (polls) vga::key_waiting();
      }
    } catch (const vga::ProgramExit& exit) {
      status = exit.status;
    }
    EXPECT_EQ(status, 0) << polls;
    EXPECT_EQ(h.m.time_ns, INT64_MAX) << polls;
  }
}

TEST(Headless, ServiceCallsCostTenMicrosecondsAndDelaysTheirLength) {
  kit_test::Headless h("wait 1000\n");
  vga::Regs out;
  vga::mouse_interrupt({3, 0, 0, 0}, out);
  vga::key_waiting();
  EXPECT_EQ(h.m.time_ns, 20'000);
  vga::delay_ms(200);
  EXPECT_EQ(h.m.time_ns, 200'020'000);
  Set_Mode(0x13);
  Plot_Pixel_Fast(1, 1, 1);
  EXPECT_EQ(h.m.time_ns, 200'020'000);  // drawing takes no time
}

TEST(Headless, DelaySeesAChangeRightAfterItsMoment) {
  kit_test::Headless h("wait 50\nmouse 100 50 1\nwait 1000\n");
  vga::delay_ms(30);
  EXPECT_EQ(h.m.mouse.buttons, 0);
  vga::delay_ms(30);  // spans 50 ms
  EXPECT_EQ(h.m.mouse.buttons, 1);
  EXPECT_EQ(h.m.time_ns, 60'000'000);
}

TEST(Headless, TheLastCommandEndsTheProgram) {
  kit_test::Headless h("wait 0.05\n");
  int polls = 0;
  try {
    for (;; ++polls) vga::key_waiting();
  } catch (const vga::ProgramExit& exit) {
    EXPECT_EQ(exit.status, 0);
  }
  EXPECT_EQ(polls, 5);  // at 0, 10, 20, 30 and 40 us; the call at 50 us ends it
}

TEST(Headless, ReadingAKeyWaitsForTheScript) {
  kit_test::Headless h("wait 300\nkeys z\nwait 10\n");
  EXPECT_EQ(vga::read_key(), 'z');
  EXPECT_EQ(h.m.time_ns, 300'000'000);
  EXPECT_THROW(vga::read_key(), vga::ProgramExit);
}

TEST(Headless, DumpHoldsFrameColourTableAndMode) {
  kit_test::ScratchDir dir;
  {
    kit_test::Headless h("dump d.bin\nwait 1\n");
    Set_Mode(0x13);
    Plot_Pixel_Fast(319, 199, 42);
    const RGB_color c{1, 2, 63};
    Set_Palette_Register(255, &c);
    vga::key_waiting();
  }
  const std::string d = dir.read("d.bin");
  ASSERT_EQ(d.size(), 64769u);
  EXPECT_EQ(d[63999], 42);
  EXPECT_EQ(d[64000], 0);  // entry 0 red
  EXPECT_EQ(d.substr(64000 + 765, 3), std::string("\x01\x02\x3f"));
  EXPECT_EQ(d[64768], 0x13);
}

}  // namespace
