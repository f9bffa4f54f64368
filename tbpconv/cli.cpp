#include "tbpconv/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <vector>

#include "colour/palette_map.h"
#include "colour/quantise.h"
#include "colour/vision.h"
#include "colour/vision_check.h"
#include "entry/options_text.h"
#include "files/counted.h"
#include "files/file_reader.h"
#include "files/file_writer.h"
#include "files/printable.h"
#include "files/report.h"
#include "files/text_words.h"
#include "formats/formats.h"
#include "formats/gif_picture.h"
#include "formats/lbm.h"
#include "formats/picture.h"
#include "formats/png_out.h"
#include "formats/scene.h"
#include "formats/scene_link.h"
#include "palette_ops/depth.h"
#include "palette_ops/palette_ops.h"

namespace tbpconv {

// The palette files and pictures of formats/.
using namespace vga;

namespace {

constexpr std::string_view kProgram = "tbpconv";
// The usage line of --help and of every refusal, as it was before --do, which the options
// list.
constexpr std::string_view kUsage = "Usage: tbpconv [--from FMT] [--to FMT] [--first N] IN OUT";
// The help's usage goes on to the picture modes; a refusal names the plain one.
constexpr std::string_view kPictureUsage =
    "       tbpconv --colors N [--at K] [--to FMT] [--remap-to OUT.png] PICTURE OUT\n"
    "       tbpconv --remap PALETTE [--entries FIRST-LAST] [--dither D] PICTURE OUT.png\n"
    "       tbpconv --simulate protan|deutan|tritan [--severity S] IN OUT\n"
    "       tbpconv --check PALETTE [--picture PICTURE] [--severity S] [--strict]\n"
    "       tbpconv --scene [--cycle RANGE]... [--do CMD]... PICTURE OUT\n"
    "       tbpconv --scene [--cycle RANGE]... [--do CMD]... --link PICTURE\n";

constexpr std::string_view kAbout = R"(
Converts a palette from the file IN to the file OUT; "-" is standard input or output.
With --colors, makes a palette of N colours for a true-colour PICTURE (a PNG or a JPEG) instead;
with --remap, writes PICTURE as an indexed PNG in the colours of PALETTE; with --simulate, the
palette as a colour-vision deficiency sees it; --check lists the entries such eyes confuse.

Formats (FMT); the extension of a file tells its format unless --from or --to does:
)";

constexpr std::string_view kNotes = R"(
Colours keep the precision of their file: from one 8-bit format to another the values, their
count and (between GIMP palettes) their names pass unchanged. Only tbp and vga hold six-bit
levels: a six-bit value v is written as the 8-bit (v * 255 + 31) / 63, and an 8-bit value is
read as the nearest six-bit one, so a .tbp converted and converted back is unchanged. A .tbp
always holds 256 colours: a palette of fewer is filled up with black. A .pal file is read as
JASC-PAL text, as a Windows RIFF palette or as raw 8-bit RGB, as its bytes show; it is written
as JASC-PAL (--to riff for RIFF).

--do CMD changes the colours on the way, one palette command a --do, in the order given, as
the editor's command prompt does (where colours A and B stand for the entries left out; here
they are given). The commands work on the palette's own colours at its own depth: a .tbp's
256 six-bit levels, a GIMP palette's 16 8-bit colours (names stay with their entries, not
their colours). A
COLOUR of "#rrggbb" is taken to the nearest six-bit level in a six-bit palette; R G B are
levels of the palette's depth, 0..63 or 0..255. An entry past the palette's colours is refused.
The commands:
%COMMANDS%
With --cycle FIRST-LAST:RATE[:reverse], again for each range (at most 16), IN is a GIF and
OUT the same GIF with the ranges as GrafX2 keeps them (an application extension "CRNG" after
the colour table; any it had are replaced): the entries FIRST..LAST (0..255) turn RATE times a
second, each taking the colour of the one below, or of the one above with ":reverse", as the
programs' --cycle takes them. "--cycle none" takes the ranges out. For example:
  tbpconv --cycle 32-47:8.5 --cycle 64-79:2:reverse in.gif out.gif
--colors cuts the picture's colours into N boxes in OKLab, each cut across the widest spread of
the box of most error, then moves the N colours by k-means in OKLab to the middle of the
pixels each stands for; a picture of N colours or fewer gets exactly its own, darkest first.
With --remap-to, the picture read once is then written as --remap writes it in the palette OUT.
--remap gives each pixel the palette's entry nearest its colour in OKLab (of equally near ones
the lowest), as tintbench --picture shows a true-colour picture; --dither ordered adds an 8 x 8
Bayer threshold to the OKLab lightness, diffusion spreads each pixel's error in linear light
(Floyd-Steinberg, serpentine).
--simulate writes each colour as protanopia, deuteranopia or tritanopia sees it (the model of
Machado, Oliveira and Fernandes, 2009, in linear light; --severity 0..1, default 1, the full
deficiency), at IN's depth: a six-bit level is widened to 8 bits, seen, and taken back to the
nearest six-bit level.
--check prints a line for each pair of PALETTE's entries that normal vision tells apart (OKLab
distance at least 0.04) but one of the three deficiencies does not (below 0.02 as it sees
them), and for each pair that is the same or nearly (below 0.01) for everyone, worst first:
  deutan      12 #a03020   40 #906020  normal 0.061  seen 0.008
  duplicate    3 #101010    4 #101010  normal 0.000
then a summary line. With --picture, an indexed PICTURE whose pixels are PALETTE's entries,
only the pairs of entries whose pixels touch (side by side or one above the other) count; the
same picture given with --do makes separate take only those pairs.

Exit status: 0 done (--check: whatever it found), 1 the conversion failed and OUT is untouched,
2 a usage error, 3 --check --strict found a pair.
)";

// The most bytes of a GIF --cycle reads: a recording of some minutes.
constexpr std::size_t kLongestGif_bytes = std::size_t(256) << 20;

// A command line the converter refuses, told with the usage line (status 2), beside the
// failures of a conversion that cannot go on (status 1).
vga::Failure usage_failure(std::string words) {
  return {.reason = std::move(words), .usage = true};
}

// What --do refuses of a command whatever the palette: its words. What depends on the palette
// (an entry past its colours, a level past its depth) is told once it is read. The command is
// read as for 256 colours of 8 bits, where every entry and level is one, and not done.
std::string command_refusal(const std::string& line) {
  std::vector<RGB_color> colours(kMostColours, RGB_color{0, 0, 0});
  const vga::Result<palette_ops::Outcome> outcome =
      palette_ops::parsed(line, {colours, 255}, nullptr);
  if (!outcome) return "'" + line + "': " + outcome.failure().reason;
  if (outcome->kind == palette_ops::Outcome::Kind::help)
    return "help: tbpconv --help lists the commands";
  return {};
}

struct Options {
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  std::optional<Format> from;
  std::optional<Format> to;
  std::optional<std::size_t> first;
  std::vector<std::string> commands;  // --do, in the order given
  std::optional<int> depth;           // --depth: the bits a channel the output keeps
  bool cycle = false;                 // IN and OUT are GIFs and `ranges` go into OUT
  bool scene = false;                 // IN and OUT are indexed pictures, kept whole
  bool link = false;                  // with --scene: IN's scene as the page's link, printed
  std::vector<vga::CycleRange> ranges;
  std::optional<int> colours;  // --colors
  std::optional<int> at;       // --at
  std::optional<std::string> remap;
  std::optional<std::string> remap_to;  // with --colors: the picture in the new palette
  std::optional<std::array<int, 2>> entries;
  vga::Dither dither = vga::Dither::none;
  std::optional<vga::Vision> simulate;
  std::optional<float> severity;
  std::optional<std::string> check;  // the palette --check looks at
  std::optional<std::string> picture;
  bool strict = false;
};

// A --cycle value, "none", or a range as the programs' --cycle takes it; its rate must fit the
// 16 bits GrafX2's extension keeps it in.
vga::Result<std::optional<vga::CycleRange>> cycle_option_of(const std::string& value) {
  if (value == "none") return std::optional<vga::CycleRange>();
  const vga::Result<vga::CycleRange> range = vga::cycle_range_of(value);
  if (!range) return range.failure();
  if (vga::crng_rate_of_steps_per_second(range->steps_per_second) == 65535) {
    return vga::Failure{.reason = "takes a RATE a GIF can keep: below 240 steps a second"};
  }
  // A rate that comes to 0 is read back as a range that is off.
  if (vga::crng_rate_of_steps_per_second(range->steps_per_second) == 0) {
    return vga::Failure{.reason = "takes a RATE a GIF can keep: at least 0.002 steps a second"};
  }
  return std::optional<vga::CycleRange>(*range);
}

std::optional<double> severity_of(const std::string& value) {
  return vga::decimal_fraction(value, 0, 1);
}

// An option of a whole number in `low`..`high`.
void add_number_option(CLI::App& app, const char* name, std::optional<int>& to, int low, int high,
                       const char* description, const char* text) {
  const std::string words =
      "takes a whole number " + std::to_string(low) + ".." + std::to_string(high);
  app.add_option_function<std::string>(
         name, [&to, low, high](const std::string& v) { to = vga::whole_number(v, low, high); },
         description)
      ->option_text(text)
      ->check(CLI::Validator(
          [low, high, words](const std::string& value) {
            return vga::whole_number(value, low, high) ? std::string() : words;
          },
          ""));
}

std::string format_choice() {
  std::string names;
  for (const FormatInfo& f : formats()) {
    names += (names.empty() ? "" : &f == &formats().back() ? " or " : ", ") + std::string(f.name);
  }
  return "takes a format: " + names;
}

// A --from or --to value: a format's name.
void add_format_option(CLI::App& app, const char* name, std::optional<Format>& format,
                       const char* description) {
  app.add_option_function<std::string>(
         name, [&format](const std::string& value) { format = format_named(value); }, description)
      ->option_text("FMT")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return format_named(value) ? std::string() : format_choice();
          },
          ""));
}

void declare(CLI::App& app, Options& options) {
  app.set_help_flag();
  app.allow_extras();  // the files, and unknown options told in the converter's own words
  add_format_option(app, "--from", options.from, "read IN as FMT");
  add_format_option(app, "--to", options.to, "write OUT as FMT");
  app.add_option_function<std::string>(
         "--first",
         [&options](const std::string& value) {
           options.first = std::size_t(*vga::whole_number(value, 1, int(kMostColours)));
         },
         "take the first N colours (of more than 256, say)")
      ->option_text("N")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return vga::whole_number(value, 1, int(kMostColours)) ? std::string()
                                                                  : "takes a whole number 1..256";
          },
          ""));
  app.add_option("--do", options.commands, "change the colours by the palette command CMD")
      ->option_text("CMD")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->check(CLI::Validator([](const std::string& line) { return command_refusal(line); }, ""));
  app.add_flag("--scene", options.scene,
               "IN and OUT are indexed pictures (PNG, PCX, GIF, ILBM, PBM): write IN whole, its "
               "pixels, palette and cycling ranges, as OUT's extension says");
  app.add_flag("--link", options.link,
               "with --scene and no OUT: print the page's link to the scene (at most 320 x 200), "
               "the part of its address from #scene=");
  add_number_option(app, "--depth", options.depth, palette_ops::kFewestBits, palette_ops::kMostBits,
                    "snap the colours to a machine of BITS a channel, after --do", "BITS");
  app.add_option_function<std::vector<std::string>>(
         "--cycle",
         [&options](const std::vector<std::string>& values) {
           options.cycle = true;
           for (const std::string& value : values) {
             if (const auto range = *cycle_option_of(value)) options.ranges.push_back(*range);
           }
         },
         "write IN, a GIF, to OUT with this cycling range (again for more; see below)")
      ->option_text("FIRST-LAST:RATE[:reverse]")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false)
      ->check(CLI::Validator(
          [](const std::string& value) {
            const auto range = cycle_option_of(value);
            return range ? std::string() : range.failure().reason;
          },
          ""));
  add_number_option(app, "--colors", options.colours, 1, 256,
                    "make a palette of N colours for the picture IN", "N");
  add_number_option(app, "--at", options.at, 0, 255,
                    "with --colors: put them at entries K.. (entries below black)", "K");
  app.add_option_function<std::string>(
         "--remap", [&options](const std::string& v) { options.remap = v; },
         "write the picture IN as an indexed PNG in the colours of PALETTE")
      ->option_text("PALETTE");
  app.add_option_function<std::string>(
         "--remap-to", [&options](const std::string& v) { options.remap_to = v; },
         "with --colors: also write the picture as --remap does in the palette OUT")
      ->option_text("OUT.png");
  app.add_option_function<std::string>(
         "--entries",
         [&options](const std::string& v) { options.entries = vga::entry_range_named(v); },
         "with --remap or --remap-to: the entries the picture may take (default all)")
      ->option_text("FIRST-LAST")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return vga::entry_range_named(value)
                       ? std::string()
                       : "takes entries FIRST-LAST, 0 <= FIRST <= LAST <= 255";
          },
          ""));
  app.add_option_function<std::string>(
         "--dither", [&options](const std::string& v) { options.dither = *vga::dither_named(v); },
         "with --remap or --remap-to: none (the default), ordered or diffusion")
      ->option_text("D")
      ->check(vga::worded(CLI::IsMember({"none", "ordered", "diffusion"}),
                          "takes none, ordered or diffusion"));
  app.add_option_function<std::string>(
         "--simulate",
         [&options](const std::string& v) { options.simulate = *vga::vision_named(v); },
         "write IN's colours to OUT as this deficiency sees them")
      ->option_text("V")
      ->check(vga::worded(CLI::IsMember({"protan", "deutan", "tritan"}),
                          "takes protan, deutan or tritan"));
  app.add_option_function<std::string>(
         "--severity",
         [&options](const std::string& v) { options.severity = float(*severity_of(v)); },
         "with --simulate or --check: 0..1, the full deficiency 1 (the default)")
      ->option_text("S")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return severity_of(value) ? std::string() : "takes a decimal 0..1";
          },
          ""));
  app.add_option_function<std::string>(
         "--check", [&options](const std::string& v) { options.check = v; },
         "list the pairs of PALETTE's entries a deficiency confuses")
      ->option_text("PALETTE");
  app.add_option_function<std::string>(
         "--picture", [&options](const std::string& v) { options.picture = v; },
         "with --check or --do: only the pairs of entries that touch in PICTURE")
      ->option_text("PICTURE");
  app.add_flag("--strict", options.strict, "with --check: exit status 3 when it finds a pair");
  app.add_flag("-h,--help", options.help, "show this text");
  app.add_flag("-V,--version", options.version, "show the version");
}

std::string commands_text() {
  std::string text;
  for (const std::string& line : palette_ops::help_lines(false)) text += "  " + line + "\n";
  return text;
}

std::string help_text() {
  CLI::App app;
  Options options;
  declare(app, options);
  std::string text = std::string(kUsage) + "\n" + std::string(kPictureUsage) + std::string(kAbout);
  for (const FormatInfo& f : formats()) {
    std::string line = "  " + std::string(f.name);
    line.resize(8, ' ');
    text += line + std::string(f.about) + "\n";
  }
  std::string notes(kNotes);
  const std::string mark = "%COMMANDS%\n";
  notes.replace(notes.find(mark), mark.size(), commands_text());
  return text + "\nOptions:\n" + vga::options_text(app, 17) + notes;
}

vga::Result<Options> parse(std::span<const std::string> args) {
  CLI::App app;
  Options options;
  declare(app, options);
  if (const auto misused = vga::misused_option(app, args)) return usage_failure(*misused);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them so
  try {
    app.parse(reversed);
  } catch (const CLI::ParseError& e) {
    return usage_failure(vga::refusal_words(e));
  }
  bool only_files = false;
  for (const std::string& extra : app.remaining()) {
    if (!only_files && extra == "--") {
      only_files = true;
    } else if (!only_files && extra.size() > 1 && extra.front() == '-') {
      return usage_failure("unknown option '" + vga::clipped(extra) + "'");
    } else if (extra.empty()) {
      return usage_failure(
          "an empty name is no file; give a name, or - for standard input or output");
    } else {
      options.files.push_back(extra);
    }
  }
  return options;
}

constexpr std::string_view kStandard = "-";

std::string shown_name(const std::string& file, bool input) {
  if (file != kStandard) return file;
  return input ? "standard input" : "standard output";
}

vga::Result<Format> format_for(const std::optional<Format>& given, const std::string& file,
                               std::string_view option, bool input) {
  std::optional<Format> format = given;
  if (!format && file != kStandard)
    format = input ? format_of_input_path(file) : format_of_path(file);
  if (format && !input && !info(*format).write) {
    return usage_failure("the kit reads " + std::string(info(*format).name) +
                         " files but does not write them; give " + std::string(option) +
                         " FMT of another format");
  }
  if (format) return *format;
  return usage_failure("cannot tell the format of " + shown_name(file, input) +
                       " from its name; give " + std::string(option) + " FMT");
}

std::string padding_note(std::size_t count) {
  const std::string found = vga::counted(count, "colour") + "; ";
  if (count == 255) return found + "entry 255 is black";
  return found + "entries " + std::to_string(count) + "..255 are black";
}

std::string stem_of(const std::string& file) {
  return file == kStandard ? std::string() : std::filesystem::path(file).stem().string();
}

struct Conversion {
  std::string in;
  Format from;
  std::string out;
  Format to;
  bool from_given;  // by --from, so that the bytes do not choose another
  std::optional<std::size_t> first;
  std::span<const std::string> commands;
  const vga::Touching* touching;  // --picture's pairs, for separate; or null
  std::optional<vga::Vision> simulate;
  float severity;
  std::optional<int> depth;
};

// The commands on the palette's own colours at its depth; the first refused ends the run. What
// a command did not manage (separate's pairs left too close) is a note. `keeps_ranges`: the file
// written keeps cycling ranges (an ILBM), so cycle and blend work on the palette's own.
vga::Result<void> apply_commands(Palette& palette, std::span<const std::string> commands,
                                 const vga::Touching* touching, const Source& source,
                                 bool keeps_ranges) {
  if (commands.empty()) return {};
  std::vector<RGB_color> colours;
  for (const Colour& c : palette.colours) colours.push_back({c.red, c.green, c.blue});
  const int top_level = palette.depth == Depth::six_bit ? 63 : 255;
  for (const std::string& command : commands) {
    const vga::Result<palette_ops::Outcome> outcome =
        palette_ops::run(command,
                         {.colours = colours,
                          .top_level = top_level,
                          .touching = touching,
                          .ranges = keeps_ranges ? &palette.ranges : nullptr},
                         nullptr);
    if (!outcome) {
      return vga::Failure{.action = "cannot do '" + command + "'",
                          .reason = outcome.failure().reason};
    }
    if (!outcome->message.empty()) source.note("'" + command + "': " + outcome->message);
  }
  for (std::size_t i = 0; i < colours.size(); ++i) {
    palette.colours[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
  return {};
}

// --depth: each colour the nearest a machine of `bits` a channel shows, as the depth command.
void snap(Palette& palette, std::optional<int> bits) {
  if (!bits) return;
  std::vector<RGB_color> colours;
  for (const Colour& c : palette.colours) colours.push_back({c.red, c.green, c.blue});
  palette_ops::snap_to_depth(colours, *bits, palette.depth == Depth::six_bit ? 63 : 255);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    palette.colours[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
}

// --simulate: each colour as `vision` sees it, at the palette's own depth (a six-bit level
// through its 8-bit form and back to the nearest six-bit one).
void simulate(Palette& palette, vga::Vision vision, float severity) {
  const vga::Matrix3 matrix = vga::vision_matrix(vision, severity);
  Palette eight = at_depth(palette, Depth::eight_bit);
  for (Colour& c : eight.colours) {
    const vga::Rgb8 seen = vga::seen_srgb8(matrix, {c.red, c.green, c.blue});
    c = {seen[0], seen[1], seen[2]};
  }
  palette = at_depth(eight, palette.depth);
}

// IN's bytes, at most `most` of them.
vga::Result<std::string> input_bytes(const std::string& file, std::size_t most, std::istream& in) {
  if (file != kStandard) return vga::read_file(file, most);
  // Bounded as a file is: a stream that never ends must not fill the memory.
  std::string bytes(most + 1, '\0');
  in.read(bytes.data(), std::streamsize(bytes.size()));
  if (in.bad()) return vga::Failure{.action = "cannot read", .file = "standard input"};
  bytes.resize(std::size_t(in.gcount()));
  if (bytes.size() > most) {
    return vga::Failure{
        .action = "cannot read", .file = std::string(kStandard), .reason = vga::larger_than(most)};
  }
  return bytes;
}

vga::Result<void> output(const std::string& file, const std::string& written, std::ostream& out) {
  if (file != kStandard) return vga::write_file(file, written);
  out.write(written.data(), std::streamsize(written.size()));
  out.flush();
  if (!out) return vga::Failure{.action = "cannot write", .file = "standard output"};
  return {};
}

// A reader's refusal, or a file the picture readers could not open, as what could not be read.
vga::Failure unread(vga::Failure failure) {
  if (failure.action.empty()) failure.action = "cannot read";
  return failure;
}

vga::Result<std::string> converted(const Conversion& c, std::istream& in, std::ostream& err,
                                   std::ostream& warnings) {
  const vga::Result<std::string> bytes = input_bytes(c.in, largest_file(c.from), in);
  if (!bytes) return bytes.failure();
  const Source source(shown_name(c.in, true), err, warnings);
  const Format from = c.from_given ? c.from : format_of_bytes(c.from, *bytes, source);
  vga::Result<Palette> read = read_palette(from, *bytes, source);
  if (!read) return read.failure();
  Palette& palette = *read;
  if (const vga::Result<void> kept = keep_first(palette, c.first, source); !kept) {
    return kept.failure();
  }
  if (const vga::Result<void> done =
          apply_commands(palette, c.commands, c.touching, source, c.to == Format::lbm);
      !done) {
    return done.failure();
  }
  if (c.simulate) simulate(palette, *c.simulate, c.severity);
  snap(palette, c.depth);
  const std::size_t fixed = info(c.to).fixed_count;
  if (fixed != 0 && palette.colours.size() < fixed)
    source.note(padding_note(palette.colours.size()));
  if (palette.title.empty()) palette.title = c.out == kStandard ? stem_of(c.in) : stem_of(c.out);
  if (!palette.ranges.empty() && c.to != Format::lbm) {
    const std::size_t count = palette.ranges.size();
    source.note((count == 1 ? "its cycling range is"
                            : "its " + std::to_string(count) + " cycling ranges are") +
                std::string(" not kept in ") + std::string(info(c.to).name));
  }
  if (c.to == Format::lbm) {
    const Source written(shown_name(c.out, false), err, warnings);
    for (const std::string& change : vga::lbm_range_changes(palette.ranges)) written.warn(change);
  }
  vga::Result<std::string> written = write_palette(c.to, palette);
  if (!written) {
    return vga::Failure{.file = shown_name(c.out, false), .reason = written.failure().reason};
  }
  return written;
}

vga::Result<void> convert(const Conversion& c, std::istream& in, std::ostream& out,
                          std::ostream& err, std::ostream& warnings) {
  const vga::Result<std::string> written = converted(c, in, err, warnings);
  if (!written) return written.failure();
  return output(c.out, *written, out);
}

// --cycle: the GIF IN with `ranges` as GrafX2 keeps them.
vga::Result<void> cycle_gif(const Options& options, std::istream& in, std::ostream& out) {
  const std::string& in_file = options.files[0];
  const vga::Result<std::string> bytes = input_bytes(in_file, kLongestGif_bytes, in);
  if (!bytes) return bytes.failure();
  if (!vga::is_gif(*bytes)) {
    return vga::Failure{.file = shown_name(in_file, true),
                        .reason =
                            "not a GIF (it does not begin with \"GIF87a\" or \"GIF89a\"); "
                            "--cycle writes ranges into a GIF"};
  }
  const auto written = vga::gif_with_cycle_ranges(*bytes, options.ranges);
  if (!written) {
    return vga::Failure{.file = shown_name(in_file, true), .reason = written.failure().reason};
  }
  return output(options.files[1], *written, out);
}

// --scene: the indexed picture IN written whole in the format OUT's name asks for, with --cycle's
// ranges in place of its own and --do's commands on its palette.
vga::Result<void> convert_scene(const Options& options, std::ostream& out, std::ostream& err,
                                std::ostream& warnings) {
  const std::string& in_file = options.files[0];
  const std::string out_file = options.link ? std::string() : options.files[1];
  if (in_file == kStandard || out_file == kStandard) {
    return usage_failure("--scene reads and writes picture files, not standard input or output");
  }
  if (!options.link && !vga::scene_format_of(out_file)) {
    return usage_failure(
        "--scene writes OUT as its name says: .lbm, .iff, .ilbm, .bbm, .gif, .png "
        "or .pcx");
  }
  vga::Result<vga::Scene> scene = vga::read_scene(in_file);
  if (!scene) return unread(scene.failure());
  const Source source(shown_name(in_file, true), err, warnings);
  for (const std::string& warning : scene->picture.warnings) source.warn(warning);
  if (options.cycle) scene->ranges = options.ranges;
  Palette palette;
  palette.depth = Depth::eight_bit;
  for (const vga::Rgb8& c : scene->colours) palette.colours.push_back({c[0], c[1], c[2]});
  palette.ranges = scene->ranges;
  if (const vga::Result<void> done =
          apply_commands(palette, options.commands, nullptr, source, true);
      !done) {
    return done.failure();
  }
  for (std::size_t i = 0; i < scene->colours.size(); ++i) {
    const Colour& c = palette.colours[i];
    scene->colours[i] = {c.red, c.green, c.blue};
  }
  scene->ranges = palette.ranges;
  if (options.link) {
    const vga::Result<std::string> link = vga::scene_link(*scene);
    if (!link)
      return vga::Failure{.file = shown_name(in_file, true), .reason = link.failure().reason};
    out << "#scene=" << *link << '\n';
    return {};
  }
  const vga::Result<std::vector<std::string>> saved = vga::save_scene(*scene, out_file);
  if (!saved) return saved.failure();
  const Source written(out_file, err, warnings);
  for (const std::string& warning : *saved) written.warn(warning);
  return {};
}

// A true-colour picture from a file, for --colors and --remap.
vga::Result<vga::Picture> true_colour_picture(const std::string& file, std::string_view option) {
  if (file == kStandard) {
    return usage_failure(std::string(option) +
                         " reads its picture from a file, not standard input");
  }
  vga::Result<vga::Picture> picture = vga::read_picture(file);
  if (!picture) return unread(picture.failure());
  if (!picture->true_colour()) {
    return vga::Failure{.action = "cannot read",
                        .file = file,
                        .reason = "it is an indexed picture; " + std::string(option) +
                                  " takes a true-colour one (RGB or grey), and tbpconv IN OUT "
                                  "takes an indexed PNG's own palette"};
  }
  return picture;
}

bool is_png_name(const std::string& file) {
  return file == kStandard || format_of_path(file) == Format::png;
}

std::vector<vga::Rgb8> table_of(const Palette& palette) {
  std::vector<vga::Rgb8> table;
  for (const Colour& c : palette.colours) table.push_back({c.red, c.green, c.blue});
  return table;
}

// The picture as an indexed PNG in `table`'s colours, by --entries and --dither; the palette
// is told as `palette_file`, the PNG as `out_file`.
vga::Result<std::string> remapped_png(const vga::Picture& picture,
                                      const std::vector<vga::Rgb8>& table, const Options& options,
                                      const std::string& palette_file,
                                      const std::string& out_file) {
  vga::PaletteMapping mapping;
  if (options.entries) {
    mapping.first_entry = (*options.entries)[0];
    mapping.last_entry = (*options.entries)[1];
    if (mapping.first_entry >= int(table.size())) {
      return vga::Failure{.file = palette_file,
                          .reason = "it has " + vga::counted(table.size(), "colour") +
                                    ", none at entry " + std::to_string(mapping.first_entry)};
    }
  }
  mapping.dither = options.dither;
  vga::PaletteMapper mapper(picture.rgb, picture.width, picture.height, mapping);
  std::vector<std::uint8_t> indexes(std::size_t(picture.width) * std::size_t(picture.height));
  mapper.map(table, indexes);
  vga::Result<std::string> png =
      vga::encode_png_indexed(indexes, picture.width, picture.height, table, 1, 1);
  if (!png) {
    return vga::Failure{.action = "cannot write",
                        .file = shown_name(out_file, false),
                        .reason = png.failure().reason};
  }
  return png;
}

// tbpconv --colors N [--at K] PICTURE OUT: the palette, K black entries before it.
vga::Result<void> make_palette(const Options& options, std::ostream& out, std::ostream& err,
                               std::ostream& warnings) {
  const std::string& in_file = options.files[0];
  const std::string& out_file = options.files[1];
  const vga::Result<Format> to = format_for(options.to, out_file, "--to", false);
  if (!to) return to.failure();
  const int at = options.at.value_or(0);
  if (at + *options.colours > int(kMostColours)) {
    return usage_failure("--at " + std::to_string(at) + " leaves room for " +
                         vga::counted(kMostColours - std::size_t(at), "colour") + ", not " +
                         std::to_string(*options.colours));
  }
  const vga::Result<vga::Picture> picture = true_colour_picture(in_file, "--colors");
  if (!picture) return picture.failure();
  Palette palette;
  palette.colours.assign(std::size_t(at), Colour{0, 0, 0});
  for (const vga::Rgb8& c : vga::quantise(picture->rgb, *options.colours)) {
    palette.colours.push_back({c[0], c[1], c[2]});
  }
  const Source source(in_file, err, warnings);
  if (const vga::Result<void> done =
          apply_commands(palette, options.commands, nullptr, source, *to == Format::lbm);
      !done) {
    return done.failure();
  }
  snap(palette, options.depth);
  const std::size_t fixed = info(*to).fixed_count;
  if (fixed != 0 && palette.colours.size() < fixed) {
    source.note(padding_note(palette.colours.size()));
  }
  palette.title = out_file == kStandard ? stem_of(in_file) : stem_of(out_file);
  const vga::Result<std::string> written = write_palette(*to, palette);
  if (!written) {
    return vga::Failure{.file = shown_name(out_file, false), .reason = written.failure().reason};
  }
  std::optional<std::string> png;
  if (options.remap_to) {
    // The palette as --remap would read OUT back: at its format's depth, a .tbp's padding
    // included. What reading it would note was said above, of the palette made.
    std::ostringstream unsaid;
    const Source again(out_file, unsaid);
    const vga::Result<Palette> read = read_palette(*to, *written, again);
    if (!read) return read.failure();
    vga::Result<std::string> remapped =
        remapped_png(*picture, table_of(at_depth(*read, Depth::eight_bit)), options,
                     shown_name(out_file, false), *options.remap_to);
    if (!remapped) return remapped.failure();
    png = std::move(*remapped);
  }
  if (const vga::Result<void> put = output(out_file, *written, out); !put) return put;
  if (png) return output(*options.remap_to, *png, out);
  return {};
}

// The palette of a file an option names (--remap, --check), read as IN is: --from, the bytes,
// --first.
vga::Result<Palette> palette_file_named(const std::string& file, const Options& options,
                                        std::ostream& err, std::ostream& warnings) {
  const vga::Result<Format> by_name = format_for(options.from, file, "--from", true);
  if (!by_name) return by_name.failure();
  const vga::Result<std::string> bytes = vga::read_file(file, largest_file(*by_name));
  if (!bytes) return bytes.failure();
  const Source source(file, err, warnings);
  vga::Result<Palette> palette =
      read_palette(format_of_bytes(*by_name, *bytes, source), *bytes, source);
  if (!palette) return palette;
  if (const vga::Result<void> kept = keep_first(*palette, options.first, source); !kept) {
    return kept.failure();
  }
  return palette;
}

// --picture: which entries touch in an indexed picture.
vga::Result<std::unique_ptr<vga::Touching>> touching_in(const std::string& file) {
  if (file == kStandard) return usage_failure("--picture reads its picture from a file");
  const vga::Result<vga::Picture> picture = vga::read_picture(file);
  if (!picture) return unread(picture.failure());
  if (picture->true_colour()) {
    return vga::Failure{.action = "cannot read",
                        .file = file,
                        .reason =
                            "it is a true-colour picture; --picture takes an indexed one, "
                            "whose pixels are the palette's entries (tbpconv --remap makes "
                            "one)"};
  }
  return std::make_unique<vga::Touching>(picture->pixels, picture->width, picture->height);
}

// --picture's pairs when it is given; none, and no pairs, when it is not.
vga::Result<std::unique_ptr<vga::Touching>> touching_given(const Options& options) {
  if (!options.picture) return std::unique_ptr<vga::Touching>();
  return touching_in(*options.picture);
}

std::string hex_of(const vga::Rgb8& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c[0], c[1], c[2]);
  return text;
}

// tbpconv --check PALETTE: the pairs a deficiency confuses and the near duplicates, a line each,
// then a summary. Returns the exit status.
vga::Result<int> check_palette(const Options& options, std::ostream& out, std::ostream& err,
                               std::ostream& warnings) {
  const vga::Result<Palette> read = palette_file_named(*options.check, options, err, warnings);
  if (!read) return read.failure();
  const Palette palette = at_depth(*read, Depth::eight_bit);
  std::vector<vga::Rgb8> colours;
  for (const Colour& c : palette.colours) colours.push_back({c.red, c.green, c.blue});
  vga::Result<std::unique_ptr<vga::Touching>> given = touching_given(options);
  if (!given) return given.failure();
  const std::unique_ptr<vga::Touching> touching = std::move(*given);
  const std::vector<vga::Finding> findings =
      vga::vision_findings(colours, touching.get(), options.severity.value_or(1.0f));
  std::array<int, 4> by_vision{};
  for (const vga::Finding& f : findings) {
    ++by_vision[std::size_t(f.vision)];
    const bool duplicate = f.vision == vga::Vision::normal;
    char line[128];
    std::snprintf(line, sizeof line, "%-9s %4d %s %4d %s  normal %.3f",
                  duplicate ? "duplicate" : std::string(vga::vision_name(f.vision)).c_str(),
                  f.first, hex_of(colours[std::size_t(f.first)]).c_str(), f.second,
                  hex_of(colours[std::size_t(f.second)]).c_str(), double(f.normal));
    out << line;
    if (!duplicate) {
      std::snprintf(line, sizeof line, "  seen %.3f", double(f.seen));
      out << line;
    }
    out << '\n';
  }
  const auto count = colours.size();
  std::size_t pairs = count * (count - 1) / 2;
  if (touching) {
    pairs = 0;
    for (std::size_t first = 0; first < count; ++first) {
      for (std::size_t second = first + 1; second < count; ++second) {
        if ((*touching)(int(first), int(second))) ++pairs;
      }
    }
  }
  out << "summary: " << count << (count == 1 ? " entry, " : " entries, ") << pairs
      << (pairs == 1 ? " pair" : " pairs") << (touching ? " that touch in the picture" : "")
      << ": protan " << by_vision[1] << ", deutan " << by_vision[2] << ", tritan " << by_vision[3]
      << ", duplicates " << by_vision[0] << '\n';
  out.flush();
  return options.strict && !findings.empty() ? 3 : 0;
}

// tbpconv --remap PALETTE PICTURE OUT.png: the picture in the palette's colours.
vga::Result<void> remap_picture(const Options& options, std::ostream& out, std::ostream& err,
                                std::ostream& warnings) {
  const std::string& palette_file = *options.remap;
  const std::string& in_file = options.files[0];
  const std::string& out_file = options.files[1];
  const vga::Result<Palette> palette = palette_file_named(palette_file, options, err, warnings);
  if (!palette) return palette.failure();
  const vga::Result<vga::Picture> picture = true_colour_picture(in_file, "--remap");
  if (!picture) return picture.failure();
  const vga::Result<std::string> png = remapped_png(
      *picture, table_of(at_depth(*palette, Depth::eight_bit)), options, palette_file, out_file);
  if (!png) return png.failure();
  return output(out_file, *png, out);
}

// A step done, as the status of the run it ends.
vga::Result<int> status_of(const vga::Result<void>& done) {
  if (!done) return done.failure();
  return 0;
}

// The run of parsed options: the combinations refused, then the one mode they ask for; its
// exit status, or why it could not go on.
vga::Result<int> run_options(const Options& options, std::istream& in, std::ostream& out,
                             std::ostream& err, std::ostream& warnings) {
  if (options.strict && !options.check) return usage_failure("--strict goes with --check PALETTE");
  if (options.severity && !options.check && !options.simulate) {
    return usage_failure("--severity goes with --simulate or --check");
  }
  if (options.picture && !options.check && options.commands.empty()) {
    return usage_failure("--picture goes with --check, or with --do for separate");
  }
  if (options.depth && (options.check || options.cycle || options.remap)) {
    return usage_failure(
        "--depth snaps the palette written; it takes no --check, --cycle or --remap");
  }
  if (options.check) {
    if (options.to || !options.commands.empty() || options.simulate || options.colours ||
        options.remap || options.cycle) {
      return usage_failure(
          "--check looks at a palette; it takes no --to, --do, --simulate, --colors, --remap "
          "or --cycle");
    }
    if (!options.files.empty()) {
      return usage_failure("--check reads only PALETTE; unexpected argument '" +
                           vga::clipped(options.files[0]) + "'");
    }
    return check_palette(options, out, err, warnings);
  }
  if (options.simulate && (options.cycle || options.colours || options.remap)) {
    return usage_failure(
        "--simulate writes a palette as seen; it takes no --colors, --remap or "
        "--cycle");
  }
  if (options.link && !options.scene) return usage_failure("--link goes with --scene");
  const std::size_t files = options.link ? 1 : 2;
  if (options.files.size() > files)
    return usage_failure("unexpected argument '" + vga::clipped(options.files[files]) + "'");
  if (options.files.size() != files) {
    return usage_failure(options.link ? "give one picture" : "give one input and one output file");
  }
  if (options.scene) {
    if (options.from || options.to || options.first || options.colours || options.remap ||
        options.simulate || options.picture) {
      return usage_failure(
          "--scene keeps a picture whole; it takes no --from, --to, --first, --colors, "
          "--remap, --simulate or --picture");
    }
    if (options.ranges.size() > std::size_t(vga::kMostCycleRanges)) {
      return usage_failure("--cycle gives " + std::to_string(options.ranges.size()) +
                           " ranges; a picture keeps at most 16");
    }
    return status_of(convert_scene(options, out, err, warnings));
  }
  if (options.cycle) {
    if (options.from || options.to || options.first || !options.commands.empty() ||
        options.colours || options.remap) {
      return usage_failure(
          "--cycle writes a GIF's ranges; it takes no --from, --to, --first, --do, --colors or "
          "--remap");
    }
    if (options.ranges.size() > std::size_t(vga::kMostCycleRanges)) {
      return usage_failure("--cycle gives " + std::to_string(options.ranges.size()) +
                           " ranges; a GIF keeps at most 16");
    }
    return status_of(cycle_gif(options, in, out));
  }
  if (options.colours && options.remap) {
    return usage_failure("--colors makes a palette and --remap a picture; give one of them");
  }
  if (options.at && !options.colours) return usage_failure("--at goes with --colors N");
  if (options.picture && (options.colours || options.remap)) {
    return usage_failure("--picture goes with --check, or with --do for separate");
  }
  if (options.remap && !options.commands.empty()) {
    return usage_failure("--do changes a palette; it does not go with --remap");
  }
  if (options.remap_to && !options.colours) {
    return usage_failure("--remap-to goes with --colors N");
  }
  if ((options.entries || options.dither != vga::Dither::none) && !options.remap &&
      !options.remap_to) {
    return usage_failure("--entries and --dither go with --remap PALETTE");
  }
  if (options.remap && !is_png_name(options.files[1])) {
    return usage_failure("--remap writes a PNG picture; give OUT a name ending .png");
  }
  if (options.remap_to) {
    if (!is_png_name(*options.remap_to)) {
      return usage_failure("--remap-to writes a PNG picture; give it a name ending .png");
    }
    if (*options.remap_to == options.files[1]) {
      return usage_failure("--remap-to names OUT itself; give the picture a name of its own");
    }
  }
  if (options.colours) {
    return status_of(make_palette(options, out, err, warnings));
  }
  if (options.remap) {
    return status_of(remap_picture(options, out, err, warnings));
  }
  const std::string& in_file = options.files[0];
  const std::string& out_file = options.files[1];
  vga::Result<std::unique_ptr<vga::Touching>> given = touching_given(options);
  if (!given) return given.failure();
  const std::unique_ptr<vga::Touching> touching = std::move(*given);
  const vga::Result<Format> from = format_for(options.from, in_file, "--from", true);
  if (!from) return from.failure();
  const vga::Result<Format> to = format_for(options.to, out_file, "--to", false);
  if (!to) return to.failure();
  const Conversion conversion{in_file,
                              *from,
                              out_file,
                              *to,
                              options.from.has_value(),
                              options.first,
                              options.commands,
                              touching.get(),
                              options.simulate,
                              options.severity.value_or(1.0f),
                              options.depth};
  return status_of(convert(conversion, in, out, err, warnings));
}

// What stopped a run, in the words and with the status the converter ends with.
int told(const vga::Failure& failure, std::ostream& err) {
  if (failure.usage) {
    err << vga::refusal_text(kProgram, vga::failure_text(failure), kUsage);
    return 2;
  }
  err << vga::report_text(kProgram, told_from_file(failure));
  return 1;
}

}  // namespace

// The file first, then what failed there: the converter's every message is about its IN or its
// OUT.
std::string told_from_file(const vga::Failure& failure) {
  return vga::failure_text(
      {.file = failure.file,
       .line = failure.line,
       .reason = vga::failure_text({.action = failure.action, .reason = failure.reason})});
}

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err) {
  return run(args, in, out, err, err);
}

int run(std::span<const std::string> args, std::istream& in, std::ostream& out, std::ostream& err,
        std::ostream& warnings) {
  const vga::Result<Options> options = parse(args);
  if (!options) return told(options.failure(), err);
  if (options->help) {
    out << help_text();
    return 0;
  }
  if (options->version) {
    out << "tbpconv " << KIT_VERSION << '\n';
    return 0;
  }
  const vga::Result<int> status = run_options(*options, in, out, err, warnings);
  return status ? *status : told(status.failure(), err);
}

}  // namespace tbpconv
