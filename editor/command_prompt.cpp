// The palette commands at a prompt of their own: ':' at the panel opens it. A command works on
// the table as the user has it, so entry 7, white while the prompt shows, is the user's own in
// what the command sees and leaves; a whole command is one step of the history, the cycle and
// blend commands' change of the picture's cycling too.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "colour/vision_check.h"
#include "editor/tintbench.h"
#include "machine/services.h"
#include "machine/vga.h"
#include "palette_ops/palette_ops.h"

namespace tintbench {
namespace {

// A command line of 38 characters fits the prompt screen's line after "> ".
constexpr std::size_t kCommandBuffer = 39;
constexpr std::size_t kTextWidth = 38;  // a message's lines, indented by one column

void Back_To_Panel_When_Asked() {
  vga::console_print("\n Click or press a key to go back\n to the panel.\n");
  Wait_For_Click_Or_Key();
}

std::optional<int> Mark_Of(std::int16_t index) {
  if (index == 0) return std::nullopt;  // no colour chosen
  return index;
}

PicturePairs picture_pairs = nullptr;
PictureCycling picture_cycling = nullptr;

// The cycling a command starts from: the editor's, once a command has changed it; else the
// picture's own, as a display turns it now.
vga::CyclingRanges Cycling_To_Edit() {
  if (cycling.told || !picture_cycling) return cycling;
  return picture_cycling();
}

// Shows a listing on the prompt screen, a line each, cut to the screen's width.
void Print_Lines(const std::vector<std::string>& lines) {
  vga::console_print("\n");
  for (const std::string& line : lines) {
    vga::console_printf(" %s\n", line.substr(0, kTextWidth).c_str());
  }
}

// Runs `line` on `table`; true when the table is the one to take. What a command that did its
// work could not do is told before the panel returns.
bool Run_Command(const char* line, RGB_color (&table)[256]) {
  const palette_ops::Marks marks{Mark_Of(index_A), Mark_Of(index_B)};
  const std::shared_ptr<const vga::Touching> pairs = picture_pairs ? picture_pairs() : nullptr;
  const vga::CyclingRanges was = Cycling_To_Edit();
  std::vector<vga::CycleRange> ranges(was.ranges.begin(),
                                      was.ranges.begin() + std::ptrdiff_t(was.count));
  bool blend = was.blend;
  const vga::Result<palette_ops::Outcome> outcome =
      palette_ops::run(line, {table, 63, pairs.get(), &ranges, &blend}, &marks);
  if (outcome &&
      (ranges != std::vector(was.ranges.begin(), was.ranges.begin() + std::ptrdiff_t(was.count)) ||
       blend != was.blend)) {
    vga::CyclingRanges now{.told = true, .blend = blend};
    now.count = std::min(ranges.size(), now.ranges.size());
    std::copy_n(ranges.begin(), now.count, now.ranges.begin());
    cycling = now;
    vga::cycling_told(cycling);
  }
  if (outcome && !outcome->moved_to.empty()) {
    // The picture's pixels follow their colours, wherever earlier reorders had put them.
    for (std::uint8_t& to : picture_moves.to) to = std::uint8_t(outcome->moved_to[to]);
    vga::picture_entries_moved(picture_moves);
  }
  if (!outcome) {
    vga::console_print("\n");
    Print_Wrapped(outcome.failure().reason);
  } else if (outcome->kind == palette_ops::Outcome::Kind::listing) {
    Print_Lines(outcome->lines);
  } else if (outcome->kind == palette_ops::Outcome::Kind::help) {
    vga::console_clear();
    // The title on the top row, so that every command fits the screen above the way back.
    vga::console_print("    Palette commands\n");
    for (const std::string& help : palette_ops::help_lines(true)) {
      vga::console_printf(" %s\n", help.c_str());
    }
    vga::console_print("\n Click or press a key for the panel.\n");
    Wait_For_Click_Or_Key();
    return false;
  } else {
    if (outcome->message.empty()) return true;
    vga::console_print("\n");
    Print_Wrapped(outcome->message);
    Back_To_Panel_When_Asked();
    return true;
  }
  Back_To_Panel_When_Asked();
  return false;
}

}  // namespace

// Lines of at most kTextWidth, so that the indent and the line fit the screen's 40 columns.
void Print_Wrapped(std::string_view text) {
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t space = text.find(' ', at);
    const std::size_t end = space == std::string_view::npos ? text.size() : space;
    const std::string_view word = text.substr(at, end - at);
    if (!line.empty() && line.size() + 1 + word.size() > kTextWidth) {
      vga::console_printf(" %s\n", line.c_str());
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += word;
    at = end + 1;
  }
  if (!line.empty()) vga::console_printf(" %s\n", line.c_str());
}

void Use_Picture_Pairs(PicturePairs pairs_now) {
  picture_pairs = pairs_now;
}

void Use_Picture_Cycling(PictureCycling cycling_now) {
  picture_cycling = cycling_now;
}

void Command_Prompt() {
  RGB_color table[256];
  for (std::int16_t index = 0; index <= 255; ++index) Get_Palette_Register(index, &table[index]);
  Set_Palette_Register(7, &color_white);
  Text_Screen_Shown();
  vga::console_clear();
  vga::console_print(
      "\n    Palette command\n\n"
      " Enter runs it; Esc or an empty line\n"
      " goes back. help lists the commands.\n\n> ");
  char line[kCommandBuffer];
  const std::optional<std::size_t> length = vga::console_read_line(line);
  const bool blank =
      !length || std::string_view(line).find_first_not_of(" \t") == std::string_view::npos;
  if (!blank && Run_Command(line, table)) {
    for (std::int16_t index = 0; index <= 255; ++index) Set_Palette_Register(index, &table[index]);
  } else {
    Set_Palette_Register(7, &table[7]);
  }
  Redraw();
  Update_Nums();
  End_Step();
}

}  // namespace tintbench
