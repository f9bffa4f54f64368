#pragma once
// Palette commands: one line such as "ramp 40 120 oklab" or "a #3F2A10" applied to a table of
// colours. The grammar lives here once; the editor's prompt and tbpconv --do both read it.
//
// A command is a word, then the entries it works on, then what it needs:
//   ramp [N M] rgb|hsv|oklab      sort [N M] hue|light|sat      fill [N M] COLOUR ...
//   cycle [N M] RATE [reverse]    cycle [N M] off    cycle clear    cycle    blend on|off
//   xsort [N M] hue|light|sat     xreverse [N M]     xswap [N M]   (as sort, reverse, swap,
//   and the ranges whose entries move together move with them)
// Entries N and M may come in either order and include both ends. Left out, they are the
// editor's colours A and B; where there are none (tbpconv) they must be given, but for
// separate, which then takes every entry. A COLOUR is
// "#rrggbb" or "rrggbb" (8-bit, each level to its nearest six-bit one by vga::dac_from_8bit
// in a six-bit table) or three levels of the table itself ("21 0 63"). A refused command
// changes nothing and gives the failure, its reason one short line.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colour/vision_check.h"
#include "files/failure.h"
#include "machine/cycle_range.h"
#include "machine/rgb.h"

namespace palette_ops {

// The colours a command works on, and the top of their levels: 63 for the DAC's six-bit
// table, 255 for a palette of 8-bit levels (RGB_color's bytes then hold 0..255).
struct Table {
  std::span<RGB_color> colours;
  int top_level = 63;
  // The pairs of entries that touch in the user's indexed picture, for separate; null where
  // there is none, and every pair counts.
  const vga::Touching* touching = nullptr;
  // The colour-cycling ranges kept with the colours, which cycle adds, removes and lists, and
  // whether they blend from step to step, which blend sets; null where the palette keeps none
  // (or no blend), and those commands are refused in words. A range added with the ends of
  // one kept replaces it in its place; a new one goes last; at most kMostCycleRanges.
  std::vector<vga::CycleRange>* ranges = nullptr;
  bool* blend = nullptr;
};

// The editor's colours A and B: the entries a command takes when it names none. An entry
// not chosen yet is empty.
struct Marks {
  std::optional<int> a;
  std::optional<int> b;
};

// A command that was not refused.
struct Outcome {
  enum class Kind { done, help, listing };
  Kind kind = Kind::done;
  // Listing: what to show, a line each (cycle alone: the ranges kept).
  std::vector<std::string> lines;
  // xsort, xreverse, xswap: where each entry's colour went (moved_to[e] for entry e, all the
  // table's entries), so that a picture's pixels of index e can take moved_to[e] and look the
  // same; empty for every other command.
  std::vector<int> moved_to;
  // Done: what it could not do (separate: the pairs it could not take apart), empty when it
  // did all it was asked.
  std::string message;
};

// Parses `line` and applies it to `table`, or gives the failure that refuses it (its reason
// alone: the caller names the command). `marks` is null where there are no colours A and B
// (a/b are then refused, and every range must be given). "help" changes nothing and gives
// Kind::help: the caller shows help_lines().
vga::Result<Outcome> run(std::string_view line, Table table, const Marks* marks);

// Parses `line` as run() would for `table`, and changes nothing: whether it would be refused
// (and why), or is help. A command's words are judged without the work of the command.
vga::Result<Outcome> parsed(std::string_view line, Table table, const Marks* marks);

// The commands, a line each, at most 38 characters so that the editor's prompt screen shows
// them whole; the last line says where the entries come from when left out.
std::vector<std::string> help_lines(bool with_marks);

}  // namespace palette_ops
