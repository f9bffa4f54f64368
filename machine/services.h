#pragma once
// What DOS gave the programs: mouse driver, console, keyboard, directory search, delay,
// clock, pseudo-random numbers and program exit.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "machine/machine.h"

namespace vga {

// General registers of a software-interrupt call.
struct Regs {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
};

// Mouse driver (interrupt 33h): function in AX. 0 reset (AX FFFFh, BX buttons), 1 show
// pointer, 2 hide pointer, 3 read (CX x 0..639, DX y 0..199, BX buttons).
void mouse_interrupt(const Regs& in, Regs& out);

void delay_ms(unsigned duration_ms);

bool key_waiting();
std::uint8_t read_key();  // waits for a key; no echo
void flush_keys();
// Takes the key at the head of the buffer, or gives -1 when none waits. Unlike the key test it
// calls no host: it costs no program time headless and brings in no input of its own, so keys
// reach it only through the other services (a program that reads the mouse every pass).
int take_key_if_waiting();

// The title a display may give the program's window; empty gives the program's name. Calls no
// host and costs nothing; cut to 63 bytes (kCaptionBytes in machine/machine.h).
void set_caption(std::string_view title);
// What the program shows of its state, which a display puts after the title. Calls no host and
// costs nothing; cut to 95 bytes (kStatusBytes in machine/machine.h).
void set_status(std::string_view text);
// A word a display shows after the title for a moment (a headless run shows none). Calls no
// host and costs nothing; cut to 95 bytes.
void set_notice(std::string_view text);

// The panel the program has just drawn: the colours its picture was drawn in, and the areas of
// the screen (at most kLiveAreas, in machine/machine.h) that show the live colour table. An
// interactive display may show the rest through these colours until panel_left(), so that the
// panel stays readable whatever palette is loaded; what the machine holds is untouched. Calls no
// host and costs nothing.
void panel_drawn(std::span<const RGB_color, 256> colours, std::span<const ScreenArea> live);
// The screen shows no panel now (a prompt, a help screen): all of it through the live table.
// Calls no host and costs nothing.
void panel_left();
// The row of entries the program has just drawn, where a click at the area's left column picks
// `first_entry` and each column to the right the next (EntryStrip in machine/machine.h): a
// display that shows the user's picture beside the screen makes a click on the picture a click
// there. Calls no host and costs nothing.
void strip_drawn(ScreenArea area, int first_entry);
// The colour cycling the program keeps for the user's picture (CyclingRanges in
// machine/cycle_range.h): a display that shows the picture turns these ranges from now on, in
// place of the picture's own; with `told` false, the picture's own again. Calls no host and
// costs nothing; only a change moves the serial.
void cycling_told(const CyclingRanges& cycling);
// Where the program has moved the entries of the user's picture since it began (EntryMoves in
// machine/cycle_range.h): a display shows pixels of index i as entry to[i] from now on. Calls no
// host and costs nothing.
void picture_entries_moved(const EntryMoves& moves);
// How the program keeps its unsaved work at once (null: it keeps none), for a host whose run
// may end without the program's end, as a page's does when it is closed. Calls no host and
// costs nothing.
void set_work_keeper(void (*keep)());

// Whether a person drives the run (a window, a page), not a script. Calls no host.
bool interactive_run();

// The folder where the kit keeps what a user's runs leave for later: $XDG_STATE_HOME/tintbench,
// else ~/.local/state/tintbench; empty when neither can be named. It may not exist yet.
std::string state_folder();

// The folder of the user's own palettes: $XDG_DATA_HOME/tintbench/palettes, else
// ~/.local/share/tintbench/palettes; empty when neither can be named. It may not exist yet.
std::string user_palettes_folder();

// Console text over the graphics screen: 40 x 25 cells, entry 7 on entry 0.
inline constexpr int kConsoleColumns = 40;
inline constexpr int kConsoleRows = 25;
inline constexpr std::uint8_t kConsoleInk = 7;
void console_clear();
void console_print(std::string_view text);
void console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text of console row `row` as the screen shows it now, its trailing blanks dropped: what a
// display says of a prompt to a person who cannot see it. A cell that holds no glyph of the
// font reads as a blank. Calls no host and costs nothing.
std::string console_text(int row);
// Reads one word with echo into `buffer` (NUL-terminated) and returns its length. Blanks and
// empty lines are skipped, Backspace erases, Enter ends the line; the line holds at most
// buffer.size() - 1 characters (keys beyond that are refused) and whatever follows the word
// on its line is dropped.
std::size_t console_read_word(std::span<char> buffer);
// The same, and `cut` says whether the word lost characters to the full line: a key of the word
// was refused and the line was not edited after it, so the word stored is not the word typed.
std::size_t console_read_word(std::span<char> buffer, bool& cut);

// Reads one line with echo into `buffer` (NUL-terminated) and returns its length, blanks and
// all; Backspace erases, Enter ends the line, and Esc gives it up: nothing then, the line
// erased from the screen. The line holds at most buffer.size() - 1 characters (keys beyond
// that are refused).
std::optional<std::size_t> console_read_line(std::span<char> buffer);

// Directory search of the current directory, ordinary files only, names matched without
// regard to case and delivered sorted. Only names that fit the 8.3 record are delivered.
struct find_t {
  char reserved[21];
  std::uint8_t attrib;
  std::uint16_t wr_time;
  std::uint16_t wr_date;
  std::int32_t size;
  char name[13];
};
int find_first(const char* pattern, unsigned attrib, find_t* record);  // 0 when found
int find_next(find_t* record);

std::int64_t clock_seconds();
void seed_random(unsigned seed);
int next_random();  // non-negative

[[noreturn]] void program_exit(int status);

// Says on standard error "PROGRAM: cannot open 'NAME': REASON", the name made printable.
void tell_cannot_open(const char* program, std::string_view name, const std::string& reason);
// Whether `path` is a regular file that can be opened for reading (files/file_reader.h); if not,
// tells why as above, so that a program can stop before the mode switch.
bool readable_or_told(const char* program, const char* path, const char* name);

// A data file of the kit: the current directory first, then the folder of the executable,
// then the installed data folder (where the build installs it, or share/tintbench beside the
// executable's bin/). Returns `name` itself when none holds it.
std::string find_data_file(const char* name);

// A palette named on a command line: `name` itself when it exists; else, for a name without a
// folder, the sample palette of that name among the kit's data (palettes/ in the folders above).
// Returns `name` itself when none holds it.
std::string find_palette(const std::string& name);

// The folder of the kit's sample palettes (palettes/ in the first folder above that has one);
// empty when none has.
std::string sample_palettes_folder();

}  // namespace vga
