// Hostile numbers given to every way in that takes one, to the built programs as a user would
// give them: digit strings of hundreds of digits, decimals of 400 places, signs, values whose
// product with their unit would pass 64 bits. Each is refused in words, with a non-zero status
// and no abort, and nothing is written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/kit_test.h"

namespace {

using namespace std::string_literals;

struct Outcome {
  int status;
  std::string err;
};

// Each command runs under `timeout 5`; arguments are passed in single quotes.
Outcome run(const kit_test::ScratchDir& dir, const std::string& command) {
  const std::string full = "bash -c '" + command + "' </dev/null 2>stderr.txt >stdout.txt";
  const int raw = std::system(full.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stderr.txt")};
}

std::string bin(const std::string& program) {
  return "timeout -k 1 5 " + std::string(KIT_BINARY_DIR) + "/bin/" + program;
}

std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

// Numbers no range holds, as a user might paste them.
const std::string kZeros310(310, '0');
const std::string kZeros400(400, '0');
const std::string kHugeWhole = "1" + kZeros310;           // 311 digits
const std::string kTinyDecimal = "0." + kZeros400 + "1";  // 400 zeros after the point
const std::string kPastInt = "4294967296";                // 2^32: 0 in a 32-bit int
const std::string kPastInt64 = "18446744073709551617";    // 2^64 + 1: 1 in 64 bits
const std::string kGifSecondsThatWrap = "18446744074";    // 1.8e19 ns: wraps to 0.3 s
const std::string kGifSecondsPastInt64 = "9223372037";    // just past 2^63 - 1 ns

// The GIF of 2 x 2 pixels of test_lbm.cpp, to show as --picture.
std::string small_gif() {
  const unsigned char bytes[] = {
      'G', 'I', 'F', '8', '9',  'a', 2, 0, 2, 0, 0x81, 0, 0, 0, 0, 0, 255,  0,    0,    0, 255,
      0,   0,   0,   255, 0x2C, 0,   0, 0, 0, 2, 0,    2, 0, 0, 2, 3, 0x44, 0x34, 0x05, 0, 0x3B};
  return {reinterpret_cast<const char*>(bytes), sizeof bytes};
}

struct Case {
  std::string command;
  int status;
  std::string first_line;  // of standard error
};

// The hosted programs' options: the --cycle ranges and rates, --picture-entries, --scale.
std::vector<Case> option_cases() {
  std::vector<Case> cases;
  const std::string rate = "option '--cycle' takes a RATE of steps a second above 0, at most 1000";
  const std::string entries = "option '--cycle' takes entries 0..255 in FIRST-LAST";
  const std::string picture_entries =
      "option '--picture-entries' takes entries FIRST-LAST, 0 <= FIRST <= LAST <= 255";
  for (const std::string program : {"tintbench", "driftwalk", "wavedrop"}) {
    const std::string run = bin(program) + " --headless ok.txt --picture p.gif ";
    const std::string said = program + ": ";
    const auto cycle = [&](const std::string& value, const std::string& words) {
      cases.push_back({run + "--cycle " + value + " grey", 2, said + words});
    };
    cycle("1-5:" + kHugeWhole, rate + ": it is longer than 32 characters");
    cycle("1-5:1" + kZeros310, rate + ": it is longer than 32 characters");
    cycle("1-5:" + kTinyDecimal, rate + ": it is longer than 32 characters");
    cycle("1-5:0.0000000001", rate + ": it has more than 9 digits after the point");
    cycle("1-5:1000.000000001", rate);
    cycle("1-5:" + kPastInt64, rate);
    cycle("1-5:1e3", rate);
    cycle("1-5:-1", rate);
    cycle("1-5:-0.5", rate);
    cycle("1-5:inf", rate);
    cycle("1-5:nan", rate);
    cycle("1-5:0", rate);
    cycle("1-5:0x10", rate);
    cycle(kHugeWhole + "-5:1", entries);
    cycle("1-" + kHugeWhole + ":1", entries);
    cycle(kPastInt + "-4294967300:1", entries);
    cycle("-1-5:1", entries);
    for (const std::string& value :
         {"0-" + kHugeWhole, kPastInt + "-" + kPastInt, "-1-5"s, "0-" + kPastInt64}) {
      cases.push_back({run + "--picture-entries " + value + " grey", 2, said + picture_entries});
    }
#ifdef KIT_WINDOW_HOST  // the window's option, refused before any window opens
    for (const std::string& value : {kHugeWhole, kPastInt, kPastInt64, "-1"s, "1.5"s, "+2"s}) {
      cases.push_back({bin(program) + " --scale " + value + " grey", 2,
                       said + "option '--scale' takes a whole number 1..16"});
    }
#endif
  }
  return cases;
}

// The headless script's lines: the mouse, waits and picture-gif's seconds.
std::vector<Case> script_cases() {
  const std::string seconds = "tintbench: s.txt:1: bad number of seconds (0.01..60)";
  const std::string ms = "tintbench: s.txt:1: bad number of milliseconds";
  const std::pair<std::string, std::string> lines[] = {
      {"picture-gif g.gif " + kGifSecondsThatWrap, seconds},
      {"picture-gif g.gif " + kGifSecondsPastInt64, seconds},
      {"picture-gif g.gif " + kHugeWhole, seconds + ": it is longer than 32 characters"},
      {"picture-gif g.gif " + kTinyDecimal, seconds + ": it is longer than 32 characters"},
      {"picture-gif g.gif 0.0100000001", seconds + ": it has more than 9 digits after the point"},
      {"picture-gif g.gif 60.000000001", seconds},
      {"picture-gif g.gif 0.009", seconds},
      {"picture-gif g.gif -1", seconds},
      {"picture-gif g.gif 1e1", seconds},
      {"wait " + kPastInt64, ms + " (at most 999999999999.999999)"},
      {"wait 1000000000000", ms + " (at most 999999999999.999999)"},
      {"wait " + kHugeWhole, ms + ": it is longer than 32 characters"},
      {"wait " + kTinyDecimal, ms + ": it is longer than 32 characters"},
      {"wait 0.0000001", ms + ": it has more than 6 digits after the point"},
      {"wait -5", ms},
      {"mouse " + kHugeWhole + " 0 0", "tintbench: s.txt:1: bad mouse x (0..639)"},
      {"mouse " + kPastInt + " 0 0", "tintbench: s.txt:1: bad mouse x (0..639)"},
      {"mouse 0 " + kPastInt64 + " 0", "tintbench: s.txt:1: bad mouse y (0..199)"},
      {"mouse 0 0 -1", "tintbench: s.txt:1: bad button bits (0..7)"},
  };
  std::vector<Case> cases;
  for (const auto& [line, words] : lines) {
    // The line is written by printf from an argument, so that no shell reads its digits.
    cases.push_back({"printf \"%s\\n\" \"" + line + "\" >s.txt && " + bin("tintbench") +
                         " --headless s.txt --picture p.gif",
                     2, words});
  }
  return cases;
}

// The converter's options and palette commands.
std::vector<Case> tbpconv_cases() {
  const std::string tbpconv = bin("tbpconv") + " ";
  const std::string said = "tbpconv: ";
  const std::string rate = "option '--cycle' takes a RATE of steps a second above 0, at most 1000";
  std::vector<Case> cases = {
      {tbpconv + "--cycle 1-5:" + kHugeWhole + " p.gif out.gif", 2,
       said + rate + ": it is longer than 32 characters"},
      {tbpconv + "--cycle 1-5:1" + kZeros310 + " p.gif out.gif", 2,
       said + rate + ": it is longer than 32 characters"},
      {tbpconv + "--cycle 1-5:" + kTinyDecimal + " p.gif out.gif", 2,
       said + rate + ": it is longer than 32 characters"},
      {tbpconv + "--cycle 1-5:" + kPastInt64 + " p.gif out.gif", 2, said + rate},
      {tbpconv + "--cycle 1-5:-2 p.gif out.gif", 2, said + rate},
      {tbpconv + "--cycle 1-5:240 p.gif out.gif", 2,
       said + "option '--cycle' takes a RATE a GIF can keep: below 240 steps a second"},
      {tbpconv + "--cycle " + kPastInt + "-5:1 p.gif out.gif", 2,
       said + "option '--cycle' takes entries 0..255 in FIRST-LAST"},
      {tbpconv + "--first " + kPastInt64 + " grey.tbp out.gpl", 2,
       said + "option '--first' takes a whole number 1..256"},
      {tbpconv + "--first " + kHugeWhole + " grey.tbp out.gpl", 2,
       said + "option '--first' takes a whole number 1..256"},
      {tbpconv + "--first -1 grey.tbp out.gpl", 2,
       said + "option '--first' takes a whole number 1..256"},
      {tbpconv + "--colors " + kHugeWhole + " p.png out.gpl", 2,
       said + "option '--colors' takes a whole number 1..256"},
      {tbpconv + "--colors " + kPastInt + " p.png out.gpl", 2,
       said + "option '--colors' takes a whole number 1..256"},
      {tbpconv + "--colors 2 --at " + kPastInt64 + " p.png out.gpl", 2,
       said + "option '--at' takes a whole number 0..255"},
      {tbpconv + "--colors 2 --at -1 p.png out.gpl", 2,
       said + "option '--at' takes a whole number 0..255"},
      {tbpconv + "--colors 200 --at 100 p.png out.gpl", 2,
       said + "--at 100 leaves room for 156 colours, not 200"},
      {tbpconv + "--remap grey.tbp --entries 0-" + kHugeWhole + " p.png out.png", 2,
       said + "option '--entries' takes entries FIRST-LAST, 0 <= FIRST <= LAST <= 255"},
  };
  const std::pair<std::string, std::string> commands[] = {
      {"set " + kHugeWhole + " #000000", "an entry is 0..255"},
      {"set " + kPastInt + " #000000", "an entry is 0..255"},
      {"set -1 #000000", "an entry is 0..255"},
      {"set 0 " + kPastInt + " 0 0", "a value is 0..255 or #rrggbb"},
      {"set 0 0 0 " + kHugeWhole, "a value is 0..255 or #rrggbb"},
      {"fill 0 " + kPastInt64 + " #102030", "an entry is 0..255"},
      {"lighten 0 9 " + kHugeWhole, "lighten takes a percent -100..100"},
      {"lighten 0 9 +-5", "lighten takes a percent -100..100"},
      {"lighten 0 9 " + kPastInt, "lighten takes a percent -100..100"},
      {"hue 0 9 -" + kPastInt64, "hue takes degrees -360..360"},
      {"hue 0 9 4294967336", "hue takes degrees -360..360"},  // 2^32 + 40
  };
  for (const auto& [command, words] : commands) {
    cases.push_back({tbpconv + "--do \"" + command + "\" grey.tbp out.gpl", 2,
                     said + "option '--do' '" + command + "': " + words});
  }
  return cases;
}

void expect_refused(const kit_test::ScratchDir& dir, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const Outcome r = run(dir, c.command);
    EXPECT_EQ(r.status, c.status) << c.command.substr(0, 300);
    EXPECT_EQ(first_line(r.err), c.first_line) << c.command.substr(0, 300);
    EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;  // UBSan
    for (const char* made : {"g.gif", "out.gif", "out.gpl", "out.png"}) {
      EXPECT_FALSE(std::filesystem::exists(made)) << made << " after " << c.command;
    }
  }
}

class HostileNumbers : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.write("p.gif", small_gif());
    dir.write("ok.txt", "wait 1\n");
    dir.write("grey.tbp", std::string(768, '\x20'));
  }
  kit_test::ScratchDir dir;
};

TEST_F(HostileNumbers, TheProgramsOptionsRefuseThemInWords) {
  expect_refused(dir, option_cases());
}

TEST_F(HostileNumbers, TheHeadlessScriptsLinesRefuseThemInWords) {
  expect_refused(dir, script_cases());
}

TEST_F(HostileNumbers, TheConvertersOptionsAndCommandsRefuseThemInWords) {
  expect_refused(dir, tbpconv_cases());
}

// The editor's ':' prompt: a command is refused on the prompt screen, in the words tbpconv --do
// gives, and the table stays as it was; the editor goes on and ends as the script ends.
TEST_F(HostileNumbers, TheEditorsPromptRefusesThemInWords) {
  const std::pair<std::string, std::string> commands[] = {
      {"set 99999999999999999999999999 #ff0000", "an entry is 0..255"},
      {"set 4294967297 #ff0000", "an entry is 0..255"},
      {"set 1 4294967296 0 0", "a value is 0..63 or #rrggbb"},
      {"lighten 1 9 +-5", "lighten takes a percent -100..100"},
      {"hue 1 9 -18446744073709551617", "hue takes degrees -360..360"},
      {"fill 1 " + std::string(22, '9') + " #102030", "an entry is 0..255"},
  };
  for (const auto& [command, words] : commands) {
    SCOPED_TRACE(command);
    ASSERT_LE(command.size(), 38u);  // what the prompt's line holds
    std::string script = "wait 10\ndump before\nkeys :\nwait 5\n";
    for (std::size_t at = 0; at < command.size(); at += 12) {
      std::string piece = command.substr(at, 12);
      for (std::size_t i = 0; (i = piece.find(' ', i)) != std::string::npos;)
        piece.replace(i, 1, "\\s");
      script += "keys " + piece + "\nwait 5\n";
    }
    script += "keys \\n\nwait 50\ndump told\nkeys x\nwait 50\ndump after\n";
    dir.write("prompt.txt", script);
    const Outcome r = run(dir, bin("tintbench") + " --headless prompt.txt");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::string told = dir.read("told");
    ASSERT_EQ(told.size(), 64769u);
    std::string screen;
    for (int row = 0; row < 25; ++row) screen += kit_test::console_row(told, row) + "\n";
    EXPECT_NE(screen.find(words), std::string::npos) << screen;
    EXPECT_EQ(dir.read("after").substr(64000, 768), dir.read("before").substr(64000, 768));
  }
}

// The same forms at their edges are taken: the most a range holds, in as many characters as
// may be written.
TEST_F(HostileNumbers, TheEdgesOfEachRangeAreTaken) {
  const std::string picture = bin("tintbench") + " --headless s.txt --picture p.gif";
  const std::pair<std::string, std::string> taken[] = {
      {"printf \"picture-gif g.gif 60.00000000000000000000000000000\\n\" >s.txt && " + picture,
       "g.gif"},
      {"printf \"picture-gif g.gif 0.01\\n\" >s.txt && " + picture, "g.gif"},
      {bin("tbpconv") + " --cycle 1-5:239.99 p.gif out.gif", "out.gif"},
      {bin("wavedrop") + " --headless ok.txt --picture p.gif --cycle 1-5:1000 "
                         "--cycle 0-255:0.000000001 --cycle 2-3:0000000000000000000000000001.5 "
                         "grey.tbp",
       ""},
  };
  for (const auto& [command, made] : taken) {
    const Outcome r = run(dir, command);
    EXPECT_EQ(r.status, 0) << command << ": " << r.err;
    if (!std::string(made).empty()) {
      EXPECT_TRUE(std::filesystem::exists(made)) << command;
      std::filesystem::remove(made);
    }
  }
}

}  // namespace
