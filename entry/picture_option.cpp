#include "entry/picture_option.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string>
#include <utility>
#include <vector>

#include "entry/options_text.h"
#include "files/counted.h"
#include "files/file_reader.h"
#include "files/report.h"
#include "files/text_words.h"

namespace vga {
namespace {

std::string picture_option;
PaletteMapping mapping_option;
std::string aspect_option = "on";
std::vector<std::string> cycle_options;
bool cycle_blend_option = false;
bool faithful_panel_option = false;
std::shared_ptr<const Picture> shown;  // as wanted_picture() last gave it

}  // namespace

void add_picture_option(CLI::App& app) {
  if (app.get_option_no_throw("--picture") != nullptr) return;
  shown.reset();  // a new command line: no picture read for it yet
  app.add_option("--picture", picture_option,
                 "show FILE (a PNG, a JPEG, a 256-colour PCX, an ILBM or PBM, or a GIF, up\n"
                 "to 16384 x 16384) through the live colour table: a window of its own, or the\n"
                 "script's picture; an indexed picture's pixels are entries, a true-colour\n"
                 "one takes the nearest")
      ->option_text("FILE");
  app.add_option("--cycle", cycle_options,
                 "turn the picture's entries FIRST..LAST RATE steps a second (a decimal),\n"
                 "upward or in reverse; again for more ranges, with the file's at most 16")
      ->option_text("FIRST-LAST:RATE[:reverse]")
      ->expected(1)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
      ->allow_extra_args(false)  // a value each time: what follows is the program's argument
      ->check(CLI::Validator(
          [](std::string& value) {
            const Result<CycleRange> range = cycle_range_of(value);
            return range ? std::string() : range.failure().reason;
          },
          ""))
      ->needs("--picture");
  app.add_flag("--cycle-blend", cycle_blend_option,
               "fade the cycling colours from one step to the next")
      ->needs("--picture");
  app.add_option_function<std::string>(
         "--picture-entries",
         [](const std::string& value) {
           const auto range = *entry_range_named(value);
           mapping_option.first_entry = range[0];
           mapping_option.last_entry = range[1];
         },
         "the entries a true-colour picture may take (default 0-255)")
      ->option_text("FIRST-LAST")
      ->check(CLI::Validator(
          [](const std::string& value) {
            return entry_range_named(value) ? std::string()
                                            : "takes entries FIRST-LAST, 0 <= FIRST <= LAST <= 255";
          },
          ""));
  app.add_option_function<std::string>(
         "--picture-dither",
         [](const std::string& value) { mapping_option.dither = *dither_named(value); },
         "dither a true-colour picture: none (the default), ordered (8 x 8 Bayer)\n"
         "or diffusion (Floyd-Steinberg)")
      ->option_text("none|ordered|diffusion")
      ->check(worded(CLI::IsMember({"none", "ordered", "diffusion"}),
                     "takes none, ordered or diffusion"));
  // Once by default: an artist who edits an entry expects the pixels that took it to change
  // colour, as an indexed picture's do, not to go to whichever entry is nearest now.
  mapping_option.when = PictureMap::once;
  app.add_option_function<std::string>(
         "--picture-map",
         [](const std::string& value) {
           mapping_option.when = value == "live" ? PictureMap::live : PictureMap::once;
         },
         "when a true-colour picture takes its entries: once, at the first key or\n"
         "press (the default; M in the picture window maps it again), so that an\n"
         "edit recolours its pixels; or live, the nearest again at every change")
      ->option_text("once|live")
      ->check(worded(CLI::IsMember({"once", "live"}), "takes once or live"));
}

Result<std::shared_ptr<const Picture>> wanted_picture() {
  if (picture_option.empty()) return std::shared_ptr<const Picture>();
  auto picture = read_picture(picture_option);
  if (!picture) {
    Failure failure = picture.failure();
    failure.action = "cannot show";
    return failure;
  }
  if (picture->ranges.size() + cycle_options.size() > std::size_t(kMostCycleRanges)) {
    return Failure{.action = "cannot show",
                   .file = picture_option,
                   .reason = "it keeps " + counted(picture->ranges.size(), "cycling range") +
                             " and --cycle adds " + std::to_string(cycle_options.size()) +
                             ": at most " + std::to_string(kMostCycleRanges) + " in all"};
  }
  // The options' ranges turn after the file's, in the order given.
  for (const std::string& option : cycle_options)
    picture->ranges.push_back(*cycle_range_of(option));
  shown = std::make_shared<const Picture>(std::move(*picture));
  return shown;
}

std::shared_ptr<const Picture> shown_picture() {
  return shown;
}

void picture_shown(std::shared_ptr<const Picture> picture) {
  shown = std::move(picture);
}

void report_picture_warnings(std::string_view program, const Picture& picture) {
  for (const std::string& warning : picture.warnings) {
    report(program, Failure{.file = picture.name, .reason = "warning: " + warning});
  }
}

bool picture_from_standard_input() {
  return !picture_option.empty() && names_standard_input(picture_option);
}

bool wanted_cycle_blend() {
  return cycle_blend_option;
}

PaletteMapping wanted_mapping() {
  return mapping_option;
}

void add_aspect_option(CLI::App& app) {
  if (app.get_option_no_throw("--aspect") != nullptr) return;
  app.add_option("--aspect", aspect_option,
                 "4:3 like a VGA monitor (on, the default) or square pixels")
      ->option_text("on|off")
      ->check(worded(CLI::IsMember({"on", "off"}), "takes on or off"));
}

bool wanted_aspect() {
  return aspect_option == "on";
}

void add_faithful_panel_option(CLI::App& app) {
  if (app.get_option_no_throw("--faithful-panel") != nullptr) return;
  app.add_flag("--faithful-panel", faithful_panel_option,
               "show a panel through the live colour table, not in its own\n"
               "colours (F11 toggles it)");
}

bool wanted_faithful_panel() {
  return faithful_panel_option;
}

}  // namespace vga
