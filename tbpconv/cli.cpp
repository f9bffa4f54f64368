#include "tbpconv/cli.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "tbpconv/formats.h"
#include "vga/file_reader.h"
#include "vga/file_writer.h"
#include "vga/options_text.h"
#include "vga/printable.h"

namespace tbpconv {

namespace {

constexpr std::string_view kUsage = "usage: tbpconv [--from FMT] [--to FMT] IN OUT\n";

constexpr std::string_view kAbout = R"(usage: tbpconv [--from FMT] [--to FMT] IN OUT

Converts a palette of up to 256 colours from the file IN to the file OUT. IN may be - or
/dev/stdin for standard input (give --from).

Formats (FMT); the extension of a file tells its format unless --from or --to does:
  tbp   the kit's palette: 768 bytes, all reds, then greens, then blues, 0..63
  pal   JASC-PAL text: "JASC-PAL", "0100", the count, then "r g b" lines, 0..255
  gpl   GIMP palette text: "GIMP Palette", then "r g b [name]" lines, 0..255
  act   Adobe colour table: r, g, b of 256 colours, 0..255 (768 or 772 bytes)
  hex   Lospec hex list: one "rrggbb" a line
  vga   raw VGA palette: r, g, b of up to 256 colours, 0..63 (no extension of its own)
  png   swatch of 16 x 16 cells, entry i at row i / 16, column i % 16

Options:
)";

constexpr std::string_view kNotes = R"(
A six-bit value v is written as the 8-bit (v * 255 + 31) / 63, and an 8-bit value is read as
the nearest six-bit one, so a .tbp converted and converted back is unchanged. A palette of
fewer than 256 colours is filled up with black.

Exit status: 0 done, 1 the conversion failed and OUT is untouched, 2 a usage error.
)";

struct UsageError {
  std::string what;
};

struct Options {
  bool help = false;
  bool version = false;
  std::vector<std::string> files;
  std::optional<Format> from;
  std::optional<Format> to;
};

// A --from or --to value: a format's name.
void add_format_option(CLI::App& app, const char* name, std::optional<Format>& format,
                       const char* description) {
  app.add_option_function<std::string>(
         name, [&format](const std::string& value) { format = format_named(value); }, description)
      ->option_text("FMT")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return format_named(value) ? std::string() : "unknown format \"" + value + "\"";
          },
          ""));
}

void declare(CLI::App& app, Options& options) {
  app.set_help_flag();
  app.allow_extras();  // the files, and unknown options told in the converter's own words
  add_format_option(app, "--from", options.from, "read IN as FMT");
  add_format_option(app, "--to", options.to, "write OUT as FMT");
  app.add_flag("-h,--help", options.help, "show this text");
  app.add_flag("-V,--version", options.version, "show the version");
}

std::string help_text() {
  CLI::App app;
  Options options;
  declare(app, options);
  return std::string(kAbout) + vga::options_text(app, 17) + std::string(kNotes);
}

// CLI11 says "OPTION: what"; the converter names the option its own way.
std::string after_option(const std::string& what) {
  const std::size_t colon = what.find(": ");
  return colon == std::string::npos ? what : what.substr(colon + 2);
}

Options parse(std::span<const std::string> args) {
  CLI::App app;
  Options options;
  declare(app, options);
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them so
  try {
    app.parse(reversed);
  } catch (const CLI::ArgumentMismatch& e) {
    const std::string what = e.what();
    throw UsageError{what.substr(0, what.find(':')) + " needs a format"};
  } catch (const CLI::ParseError& e) {
    throw UsageError{after_option(e.what())};
  }
  bool only_files = false;
  for (const std::string& extra : app.remaining()) {
    if (!only_files && extra == "--") {
      only_files = true;
    } else if (!only_files && extra.size() > 1 && extra.front() == '-') {
      throw UsageError{"unknown option " + extra};
    } else {
      options.files.push_back(extra);
    }
  }
  return options;
}

Format format_for(const std::optional<Format>& given, const std::string& file,
                  std::string_view option) {
  if (given) return *given;
  if (const auto format = format_of_path(file)) return *format;
  throw UsageError{"cannot tell the format of " + file + " from its name; give " +
                   std::string(option) + " FMT"};
}

std::string padding_note(std::size_t count) {
  const std::string found = std::to_string(count) + (count == 1 ? " colour; " : " colours; ");
  if (count == 255) return found + "entry 255 is black";
  return found + "entries " + std::to_string(count) + "..255 are black";
}

void convert(const std::string& in, Format from, const std::string& out, Format to,
             std::ostream& err) {
  std::string error;
  const auto bytes = vga::read_file(in, largest_file(from), error);
  if (!bytes) throw ConvertError(in + ": cannot read: " + error);
  const Source source(in, err);
  const Colours colours = read_palette(from, *bytes, source);
  if (colours.size() < 256) source.note(padding_note(colours.size()));
  Palette palette{};
  std::copy_n(colours.begin(), std::min<std::size_t>(colours.size(), 256), palette.begin());
  std::string written;
  try {
    written = write_palette(to, palette, std::filesystem::path(out).stem().string());
  } catch (const std::runtime_error& e) {
    throw ConvertError(out + ": " + e.what());
  }
  if (!vga::write_file(out, written, error)) {
    throw ConvertError(out + ": cannot write: " + error);
  }
}

}  // namespace

int run(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
  try {
    const Options options = parse(args);
    if (options.help) {
      out << help_text();
      return 0;
    }
    if (options.version) {
      out << "tbpconv " << KIT_VERSION << '\n';
      return 0;
    }
    if (options.files.size() != 2) throw UsageError{"give one input and one output file"};
    const std::string& in = options.files[0];
    const std::string& to_file = options.files[1];
    const Format from = format_for(options.from, in, "--from");
    const Format to = format_for(options.to, to_file, "--to");
    convert(in, from, to_file, to, err);
    return 0;
  } catch (const UsageError& e) {
    err << "tbpconv: " << vga::printable(e.what) << '\n' << kUsage << "Try 'tbpconv --help'.\n";
    return 2;
  } catch (const ConvertError& e) {
    err << "tbpconv: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace tbpconv
