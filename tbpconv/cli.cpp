#include "tbpconv/cli.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "tbpconv/file_io.h"
#include "tbpconv/formats.h"
#include "vga/file_writer.h"

namespace tbpconv {

namespace {

constexpr std::string_view kUsage = "usage: tbpconv [--from FMT] [--to FMT] IN OUT\n";

constexpr std::string_view kHelp = R"(usage: tbpconv [--from FMT] [--to FMT] IN OUT

Converts a palette of up to 256 colours from the file IN to the file OUT.

Formats (FMT); the extension of a file tells its format unless --from or --to does:
  tbp   the kit's palette: 768 bytes, all reds, then greens, then blues, 0..63
  pal   JASC-PAL text: "JASC-PAL", "0100", the count, then "r g b" lines, 0..255
  gpl   GIMP palette text: "GIMP Palette", then "r g b [name]" lines, 0..255
  act   Adobe colour table: r, g, b of 256 colours, 0..255 (768 or 772 bytes)
  hex   Lospec hex list: one "rrggbb" a line
  vga   raw VGA palette: r, g, b of up to 256 colours, 0..63 (no extension of its own)
  png   swatch of 16 x 16 cells, entry i at row i / 16, column i % 16

Options:
  --from FMT   read IN as FMT
  --to FMT     write OUT as FMT
  --help       show this text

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
  std::vector<std::string> files;
  std::optional<Format> from;
  std::optional<Format> to;
};

Format named_format(std::string_view name) {
  const auto format = format_named(name);
  if (!format) throw UsageError{"unknown format \"" + std::string(name) + "\""};
  return *format;
}

// Takes the value of --from or --to, given as "--from FMT" or "--from=FMT".
std::optional<Format> format_option(std::span<const std::string> args, std::size_t& i,
                                    std::string_view option) {
  const std::string& arg = args[i];
  if (arg.size() > option.size() && arg.starts_with(option) && arg[option.size()] == '=') {
    return named_format(std::string_view(arg).substr(option.size() + 1));
  }
  if (arg != option) return std::nullopt;
  if (++i == args.size()) throw UsageError{std::string(option) + " needs a format"};
  return named_format(args[i]);
}

Options parse(std::span<const std::string> args) {
  Options options;
  bool only_files = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (only_files || arg == "-" || !arg.starts_with('-')) {
      options.files.push_back(arg);
    } else if (arg == "--") {
      only_files = true;
    } else if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (const auto from = format_option(args, i, "--from")) {
      options.from = from;
    } else if (const auto to = format_option(args, i, "--to")) {
      options.to = to;
    } else {
      throw UsageError{"unknown option " + arg};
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
  const auto bytes = read_file(in, error);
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
      out << kHelp;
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
    err << "tbpconv: " << e.what << '\n' << kUsage << "Try 'tbpconv --help'.\n";
    return 2;
  } catch (const ConvertError& e) {
    err << "tbpconv: " << e.what() << '\n';
    return 1;
  }
}

}  // namespace tbpconv
