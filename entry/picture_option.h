#pragma once
// The options every host kind that shows the screen may share: --picture FILE with how a
// true-colour one takes the table's entries and its colour cycling, --aspect and
// --faithful-panel (--vision is in entry/vision_option.h).
#include <memory>
#include <string_view>

#include "colour/palette_map.h"
#include "files/failure.h"
#include "formats/picture.h"

namespace CLI {
class App;
}

namespace vga {

// The options --picture FILE, --picture-entries FIRST-LAST, --picture-dither, --picture-map,
// --cycle FIRST-LAST:RATE[:reverse] (again for each range) and --cycle-blend. Every host kind that
// can show the picture declares them; whichever declares them first makes them, so that the kinds
// share the one option.
void add_picture_option(CLI::App& app);
// After parsing: the picture asked for, with the --cycle ranges after its file's, or null when
// none was; or, when it cannot be shown, why ("cannot show" the file), before the program has
// switched any mode.
Result<std::shared_ptr<const Picture>> wanted_picture();
// Tells on standard error, as `program`'s warnings about the picture's file, what its reader
// did not keep as the file has it.
void report_picture_warnings(std::string_view program, const Picture& picture);
// The picture wanted_picture() last gave this run's host, or null: for a program that works on
// what the picture shows (the editor's separate takes the entries that touch in it).
std::shared_ptr<const Picture> shown_picture();
// A host that shows a picture of its own accord (a page's, opened while the program runs) tells
// it here; null when it shows none.
void picture_shown(std::shared_ptr<const Picture> picture);
// After parsing: whether the cycling colours fade from step to step (--cycle-blend).
bool wanted_cycle_blend();

// Whether the picture asked for is to be read from standard input ('-').
bool picture_from_standard_input();

// After parsing: how a true-colour picture takes the table's entries.
PaletteMapping wanted_mapping();

// The option --aspect on|off, for a kind that shows the screen 4:3 or in square pixels; made
// once, as --picture is.
void add_aspect_option(CLI::App& app);
// After parsing: whether the screen is shown 4:3 (the default).
bool wanted_aspect();

// The flag --faithful-panel, for a kind that shows a program's panel in its own colours: the
// panel through the live colour table instead, as the machine holds it; made once, as --aspect.
void add_faithful_panel_option(CLI::App& app);
bool wanted_faithful_panel();

}  // namespace vga
