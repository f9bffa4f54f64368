// The command-line rules of all four programs, as built: the forms an option may take, the
// refusals in their words, and the exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "tests/kit_test.h"

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome run(const kit_test::ScratchDir& dir, const std::string& program, const std::string& args) {
  const std::string command = std::string(KIT_BINARY_DIR) + "/bin/" + program + " " + args +
                              " </dev/null >stdout.txt 2>stderr.txt";
  const int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, dir.read("stdout.txt"), dir.read("stderr.txt")};
}

const std::map<std::string, std::string> kUsage = {
    {"tintbench", "Usage: tintbench [HOST OPTIONS] [--] [PALETTE]"},
    {"driftwalk", "Usage: driftwalk [HOST OPTIONS] [--] PALETTE"},
    {"wavedrop", "Usage: wavedrop [HOST OPTIONS] [--] PALETTE"},
    {"tbpconv", "Usage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT"},
};

// Every refusal: what is wrong, the usage line, where to read more; status 2.
std::string refused(const std::string& program, const std::string& what) {
  return program + ": " + what + "\n" + kUsage.at(program) + "\nTry '" + program + " --help'.\n";
}

struct Case {
  std::string program;
  std::string args;
  int status;
  std::string err;         // for a refusal, only what is wrong
  std::string out_begins;  // what standard output begins with
};

const std::vector<std::string> kPrograms = {"tintbench", "driftwalk", "wavedrop", "tbpconv"};
const std::vector<std::string> kHosted = {"tintbench", "driftwalk", "wavedrop"};

// Every hosted program takes a palette; only the editor's may be left out.
const std::string kPalette = " grey";

std::vector<Case> cases() {
  std::vector<Case> table;
  for (const std::string& p : kPrograms) {
    for (const char* help : {"--help", "-h"})
      table.push_back({p, help, 0, "", kUsage.at(p) + "\n"});
    for (const char* version : {"--version", "-V"}) table.push_back({p, version, 0, "", p + " 0."});
    table.push_back({p, "--bogus", 2, "unknown option '--bogus'", ""});
    table.push_back({p, "-x", 2, "unknown option '-x'", ""});
    table.push_back({p, "--help=x", 2, "option '--help' takes no value", ""});
  }
  for (const std::string& p : kHosted) {
    const std::string own = kPalette;
    table.push_back({p, "--headless s.txt" + own, 0, "", ""});
    table.push_back({p, "--headless=s.txt" + own, 0, "", ""});
    table.push_back({p, own + " --headless s.txt", 0, "", ""});  // after the program's own
    table.push_back({p, "--headless s.txt --record=r.gif" + own, 0, "", ""});
    table.push_back({p, "--headless s.txt --record R.GIF" + own, 0, "", ""});
    table.push_back({p, "--headless", 2, "option '--headless' needs a value", ""});
    table.push_back({p, "--headless s.txt --headless=s.txt" + own, 2,
                     "option '--headless' is given twice; give it once", ""});
    table.push_back({p, "--headless s.txt --record a.gif --record b.gif" + own, 2,
                     "option '--record' is given twice; give it once", ""});
    table.push_back({p, "--headless s.txt --record r.png" + own, 2,
                     "option '--record' takes a name ending in .gif", ""});
    table.push_back({p, "--headless s.txt" + own + " extra", 2, "unexpected argument 'extra'", ""});
    if (p != "tintbench") table.push_back({p, "--headless s.txt", 2, "missing PALETTE", ""});
    table.push_back({p, "--headless s.txt --" + own + " -x", 2, "unexpected argument '-x'", ""});
#ifdef KIT_WINDOW_HOST  // the window host's options: unknown where the build has none
    table.push_back({p, "--scale 0" + own, 2, "option '--scale' takes a whole number 1..16", ""});
    table.push_back({p, "--scale=17" + own, 2, "option '--scale' takes a whole number 1..16", ""});
    table.push_back({p, "--scale", 2, "option '--scale' needs a value", ""});
    table.push_back({p, "--aspect=maybe" + own, 2, "option '--aspect' takes on or off", ""});
    table.push_back({p, "--headless s.txt --vision deutan" + own, 0, "", ""});
    table.push_back({p, "--vision=grey" + own, 2,
                     "option '--vision' takes normal, protan, deutan or tritan", ""});
    table.push_back({p, "--vision", 2, "option '--vision' needs a value", ""});
#endif
  }
  // The editor without a palette, with its own flag, and with a palette that looks like one.
  table.push_back({"tintbench", "--headless s.txt", 0, "", ""});
  table.push_back({"tintbench", "--headless s.txt --palettes-folder=x", 2,
                   "option '--palettes-folder' takes no value", ""});
  table.push_back({"driftwalk", "--headless s.txt --palettes-folder grey", 2,
                   "unknown option '--palettes-folder'", ""});
  // The program's own argument that looks like an option, after "--".
  table.push_back({"wavedrop", "--headless s.txt -- -grey", 1,
                   "wavedrop: cannot open '-grey.tbp': No such file or directory\n", ""});
  const std::string formats =
      "tbp, pal, riff, gpl, act, hex, rgb, vga, png, lbm, paintnet, ase, aco, aseprite or kpl";
  table.push_back({"tbpconv", "--to gpl in.hex out.x", 0, "", ""});
  table.push_back({"tbpconv", "--to=gpl in.hex out.x", 0, "", ""});
  table.push_back({"tbpconv", "in.hex out.x --to gpl", 0, "", ""});
  table.push_back({"tbpconv", "--from", 2, "option '--from' needs a value", ""});
  table.push_back({"tbpconv", "--to gpl --to hex in.hex out.x", 2,
                   "option '--to' is given twice; give it once", ""});
  // After "--" a name, not the option given again.
  table.push_back({"tbpconv", "--to gpl -- --to out.x", 2,
                   "cannot tell the format of --to from its name; give --from FMT", ""});
  table.push_back(
      {"tbpconv", "--to=bmp in.hex out.x", 2, "option '--to' takes a format: " + formats, ""});
  table.push_back({"tbpconv", "--first 0 in.hex out.hex", 2,
                   "option '--first' takes a whole number 1..256", ""});
  table.push_back({"tbpconv", "in.hex out.hex --first", 2, "option '--first' needs a value", ""});
  table.push_back({"tbpconv", "in.hex out.hex extra", 2, "unexpected argument 'extra'", ""});
  table.push_back({"tbpconv", "in.hex", 2, "give one input and one output file", ""});
  table.push_back({"tbpconv", "in.hex ''", 2,
                   "an empty name is no file; give a name, or - for standard input or output", ""});
  return table;
}

TEST(Options, OneRuleForEveryProgram) {
  kit_test::ScratchDir dir;
  dir.write("s.txt", "wait 1\n");
  dir.write("grey.tbp", std::string(768, '\x20'));
  dir.write("in.hex", "ff0000\n");
  for (const Case& c : cases()) {
    SCOPED_TRACE(c.program + " " + c.args);
    const Outcome r = run(dir, c.program, c.args);
    EXPECT_EQ(r.status, c.status);
    const bool refusal = c.status == 2;
    EXPECT_EQ(r.err, refusal ? refused(c.program, c.err) : c.err);
    EXPECT_EQ(r.out.substr(0, c.out_begins.size()), c.out_begins);
  }
}

}  // namespace
