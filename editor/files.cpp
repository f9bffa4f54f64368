// The commands that leave the panel for a while: palette files behind a prompt, help, quit.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "editor/tintbench.h"
#include "files/file_reader.h"
#include "formats/formats.h"
#include "machine/palette.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace tintbench {
namespace {

// An 8.3 name and its terminator.
constexpr std::size_t kNameBuffer = 13;
// A word that gets ".tbp" (Wants_Tbp) may hold 8 characters at most.
constexpr std::size_t kLongestBareName = kNameBuffer - 1 - 4;
// A column of the listing: the longest name the directory search gives, and a space.
constexpr std::size_t kColumnWidth = kNameBuffer;
// The rows the prompt takes below the listing: an empty line and its own.
constexpr int kPromptRows = 2;

std::int16_t Mouse_Buttons() {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t mbuttons = 0;
  Squeeze_Mouse(3, &x, &y, &mbuttons);
  return mbuttons;
}

// Any button held: the state is what counts, not a fresh press.
void Wait_For_Button() {
  while (Mouse_Buttons() == 0) {
  }
}

void Wait_For_Release() {
  while (Mouse_Buttons() != 0) {
  }
}

// A full click, so that the button which ends a message does not act on the panel after it.
void Wait_For_Click() {
  Wait_For_Release();
  Wait_For_Button();
  Wait_For_Release();
}

// Reads the name after `prompt`, asking again for a word longer than the buffer holds (rather
// than use the part of it that fitted) and for a bare word that cannot take ".tbp".
void Ask_Name(const char* prompt, char (&filename)[kNameBuffer]) {
  for (;;) {
    vga::console_print(prompt);
    bool cut = false;
    const std::size_t length = vga::console_read_word(filename, cut);
    if (cut) {
      vga::console_print(" Names have at most 12 characters:\n 8, a '.', 3\n");
      continue;
    }
    if (!Wants_Tbp(filename)) return;
    if (length <= kLongestBareName) {
      std::strcat(filename, ".tbp");
      return;
    }
    vga::console_print(" Too long: 8 characters, or give a '.'\n");
  }
}

// The prompt screen with entry 7 white, then the panel again in the user's colours.
// Keys typed while the panel showed were not meant as a name: the prompt starts with none.
void Prompt_For_Name(const char* prompt, char (&filename)[kNameBuffer]) {
  vga::flush_keys();
  Text_Screen_Shown();
  Get_Palette_Register(7, &color_temp);
  Set_Palette_Register(7, &color_white);
  Show_Dir_Contents();
  Ask_Name(prompt, filename);
  Set_Palette_Register(7, &color_temp);
  Redraw();
}

// The other tools' palettes that LOAD's listing shows, by the extensions they come with (Deluxe
// Paint's pictures and palettes among them), as the formats table lists them.
const std::vector<std::string>& Other_Palette_Patterns() {
  static const std::vector<std::string> patterns = vga::listed_patterns();
  return patterns;
}

// The names LOAD's listing sorts by, case folded first.
bool Listed_Before(const std::string& a, const std::string& b) {
  const auto lower = [](const std::string& name) {
    std::string folded = name;
    for (char& ch : folded) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    return folded;
  };
  return std::pair(lower(a), a) < std::pair(lower(b), b);
}

// The palettes of the current folder that the directory search leaves out, their names too
// long for its record and for a prompt.
std::vector<std::string> Long_Palette_Names() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(".", ec)) {
    std::error_code type_ec;
    if (!entry.is_regular_file(type_ec)) continue;
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') || name.size() < kNameBuffer) continue;
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos) continue;
    const std::string pattern = "*" + name.substr(dot);
    const auto same = [&](const std::string& listed) {
      return strcasecmp(listed.c_str(), pattern.c_str()) == 0;
    };
    if (same("*.tbp") ||
        std::any_of(Other_Palette_Patterns().begin(), Other_Palette_Patterns().end(), same)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end(), Listed_Before);
  return names;
}

std::vector<std::string> Other_Palette_Names() {
  std::vector<std::string> names;
  for (const std::string& pattern : Other_Palette_Patterns()) {
    vga::find_t ffblk;
    for (int done = vga::find_first(pattern.c_str(), 0, &ffblk); done == 0;
         done = vga::find_next(&ffblk)) {
      names.emplace_back(ffblk.name);
    }
  }
  std::sort(names.begin(), names.end(), Listed_Before);
  return names;
}

// Prints `names` a column at a time in `columns` columns, each as wide as the longest name the
// directory search gives and a space; a line of the full 40 characters wraps by itself.
void Print_In_Columns(const std::vector<std::string>& names, std::size_t columns) {
  const std::size_t rows = (names.size() + columns - 1) / columns;
  for (std::size_t row = 0; row < rows; ++row) {
    std::string line = "  ";
    for (std::size_t column = 0; column < columns; ++column) {
      const std::size_t at = column * rows + row;
      if (at >= names.size()) break;
      if (column > 0) line.resize(2 + column * kColumnWidth, ' ');
      line += names[at];
    }
    if (line.size() < std::size_t(vga::kConsoleColumns)) line += '\n';
    vga::console_print(line);
  }
}

// Below the kit's own palettes, after `rows_used` rows of the screen, the other palettes LOAD
// reads: one a line as the listing above when they fit on the screen with the prompt, else in
// as many columns as a line holds, so that every name shows. The rows used after it.
int Show_Other_Palettes(int rows_used) {
  const std::vector<std::string> names = Other_Palette_Names();
  if (names.empty()) return rows_used;
  std::string heading = "\n   ";
  for (const std::string& pattern : Other_Palette_Patterns()) heading += " " + pattern;
  vga::console_print(heading + " Listing\n\n");
  const int rows_left = vga::kConsoleRows - rows_used - 3 - kPromptRows;
  if (int(names.size()) <= rows_left) {
    for (const std::string& name : names) vga::console_printf("  %s\n", name.c_str());
    return rows_used + 3 + int(names.size());
  }
  const std::size_t columns = (std::size_t(vga::kConsoleColumns) - 2 + 1) / kColumnWidth;
  Print_In_Columns(names, columns);
  return rows_used + 3 + int((names.size() + columns - 1) / columns);
}

// A line of the listing cut to the screen's width, so that it never wraps.
void Print_Listing_Line(std::string line) {
  if (line.size() >= std::size_t(vga::kConsoleColumns)) {
    line.resize(std::size_t(vga::kConsoleColumns) - 4);
    line += "...";
  }
  vga::console_print(line + "\n");
}

// `lines` below `heading` in the rows the screen has left, the last of them saying how many
// more there are where they do not all fit. The rows used after it.
int Show_Section(int rows_used, const std::vector<std::string>& heading,
                 const std::vector<std::string>& lines) {
  const int heading_rows = int(heading.size()) + 2;  // and a blank line above and below
  const int rows_left = vga::kConsoleRows - rows_used - heading_rows - kPromptRows;
  if (lines.empty() || rows_left < 1) return rows_used;
  vga::console_print("\n");
  for (const std::string& line : heading) Print_Listing_Line(line);
  vga::console_print("\n");
  const std::size_t shown =
      int(lines.size()) <= rows_left ? lines.size() : std::size_t(std::max(rows_left - 1, 0));
  for (std::size_t at = 0; at < shown; ++at) Print_Listing_Line(lines[at]);
  if (shown < lines.size()) {
    Print_Listing_Line("  and " + std::to_string(lines.size() - shown) + " more");
  }
  return rows_used + heading_rows + std::min(int(lines.size()), rows_left);
}

// The work earlier runs kept, by the names LOAD takes for it. Only where a person drives the
// editor: a script's run sees the same screens whatever the user's runs have kept.
int Show_Kept_Work(int rows_used) {
  if (!vga::interactive_run()) return rows_used;
  std::vector<std::string> lines;
  for (const KeptEntry& kept : Kept_Work())
    lines.push_back("  " + kept.load_name + " " + kept.about);
  return Show_Section(rows_used, {"    Kept unsaved work"}, lines);
}

// Palettes LOAD reads whose names are longer than a prompt takes: they open from the command
// line and go back to their files with Ctrl+S.
int Show_Long_Names(int rows_used) {
  std::vector<std::string> lines;
  for (const std::string& name : Long_Palette_Names()) lines.push_back("  " + name);
  return Show_Section(rows_used, {"    tintbench NAME opens, Ctrl+S saves"}, lines);
}

}  // namespace

// A failed load or save is told on the prompt screen until a click, then the panel returns.
void Tell_Failure(const char* what, const char* filename, const std::string& reason) {
  Text_Screen_Shown();
  RGB_color ink;
  Get_Palette_Register(7, &ink);
  Set_Palette_Register(7, &color_white);
  vga::console_clear();
  vga::console_printf("\n Could not %s %s:\n", what, filename);
  Print_Wrapped(reason);
  vga::console_print("\n Click to go back to the panel.\n");
  Wait_For_Click();
  Set_Palette_Register(7, &ink);
  Redraw();
}

// The prompt screens are text, entry 7 on entry 0, and the editor makes entry 7 white for them;
// a display that keeps the panel readable shows them white on black whatever entry 0 holds.
void Text_Screen_Shown() {
  std::array<RGB_color, 256> colours = picture_colours;
  colours[0] = color_black;
  colours[7] = color_white;
  vga::panel_drawn(colours, {});
}

void Show_Dir_Contents() {
  vga::console_clear();
  std::memset(video_buffer, 0, 64000);
  vga::console_print("\n    *.tbp Listing   \n\n");
  vga::find_t ffblk;
  int rows = 3;
  int done = vga::find_first("*.tbp", 0, &ffblk);
  while (done == 0) {
    vga::console_printf("  %s\n", ffblk.name);
    ++rows;
    done = vga::find_next(&ffblk);
  }
  rows = Show_Other_Palettes(rows);
  rows = Show_Kept_Work(rows);
  Show_Long_Names(rows);
}

void Save_To_File() {
  char filename[kNameBuffer];
  Prompt_For_Name("\n Save file as: ", filename);
  Capture_Palette();
  vga::Result<void> saved = May_Save_Over(filename);
  if (saved) {
    saved = Is_Other_Palette_Name(filename) ? Save_Other_Palette(filename)
                                            : Write_Palette_File(filename);
  }
  if (saved) {
    Palette_File_Is(filename);
    Palette_Origin_Is(filename, !Is_Other_Palette_Name(filename));
  } else {
    Tell_Failure("save", filename, saved.failure().reason);
  }
}

void Load_From_File() {
  char filename[kNameBuffer];
  Prompt_For_Name("\n Load file: ", filename);
  Load_Named(filename, filename);
}

void Load_Named(const char* filename, const char* title_name) {
  const std::string found = Where_To_Load(filename);
  const vga::Result<vga::ReadStream> stream = vga::open_read_stream(found, vga::kAnySize);
  if (!stream) {
    Tell_Failure("load", filename, stream.failure().reason);
    return;
  }
  std::FILE* const fptr = stream->get();
  std::string reason;
  // The load steps' read; what it brings decides whether the file is the kit's own.
  std::uint8_t bytes[768];
  const std::size_t got = std::fread(bytes, 1, sizeof bytes, fptr);
  if (std::ferror(fptr)) reason = std::strerror(errno);
  bool loaded = reason.empty();
  const bool other = loaded && Is_Other_Palette(filename, bytes, got);
  if (other) {
    const vga::Result<void> read = Load_Other_Palette(bytes, got, fptr, filename);
    loaded = read.ok();
    if (!read) reason = read.failure().reason;
  } else if (loaded) {
    Load_From_Bytes(bytes, got);
    Forget_Other_Palette();
  }
  if (!loaded) {
    Tell_Failure("load", filename, reason);
    return;
  }
  Palette_File_Is(title_name);
  // A run's kept work is no file of the user's to save back into; a sample found elsewhere
  // goes back under its name in the current folder, as SAVE would put it.
  if (Is_Kept_File(found)) {
    Forget_Palette_Origin();
  } else {
    Palette_Origin_Is(found == filename ? found : std::string(filename), !other);
  }
}

// The state of the buttons counts, as for a click; a key without ASCII code is taken whole.
void Wait_For_Click_Or_Key() {
  Wait_For_Release();
  for (;;) {
    if (Mouse_Buttons() != 0) {
      Wait_For_Release();
      return;
    }
    const int key = vga::take_key_if_waiting();
    if (key == 0) vga::take_key_if_waiting();
    if (key >= 0) return;
  }
}

// The help page is drawn in the panel's two colours and shows none of the user's: like the
// panel, a display may show it in its own colours.
void Help_Me() {
  Background("scr02.dat", 1);
  vga::panel_drawn(picture_colours, {});
  Wait_For_Button();
  Redraw();
  // The click that ended the help screen is spent here, on the whole panel (its numbers drawn
  // as the loop would draw them), so that it never acts on the button under the pointer.
  Update_Nums();
  Wait_For_Release();
}

void Quit_Now() {
  Farewell_Begins();
  vga::panel_left();  // the farewell's rainbow is the user's colours
  Background("scr03.dat", 1);
  Wait_For_Button();  // its click ends the program: there is no panel left for it to act on
  Set_Mode(3);
  vga::program_exit(0);
}

}  // namespace tintbench
