// Undo and redo of the colour table and the picture's cycling, and the window title that names
// the palette file.
//
// The history is the run of states the whole table and the cycling (the cycle and blend
// commands') have been in at the end of each step, oldest first; the DAC and `cycling` show the
// state at `table_now`. A step is everything one press of the mouse
// buttons changed, from the press until all buttons are up, so a held +1, a whole BLEND or a
// LOAD with its prompt are one step each. Outside a press the DAC always holds the state at
// `table_now`, which is why a press needs no picture of the table taken at its start.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "editor/tintbench.h"
#include "machine/levels.h"
#include "machine/services.h"
#include "machine/vga.h"

namespace tintbench {
namespace {

constexpr int kUndoKey = 26;                    // Ctrl+Z
constexpr int kRedoKey = 25;                    // Ctrl+Y
constexpr int kTablesKept = kHistorySteps + 1;  // the states around the steps

using Table = RGB_color[256];

Table Tables[kTablesKept];  // a ring: the oldest state at `first_table`
// The cycling of each state, in the same places. Made at start-up rather than held in the
// program's own data: a range is on by default, so a thousand states written out would be
// 400 KB of data, a byte in every 24 (130 KB of the web version's WebAssembly).
std::vector<vga::CyclingRanges> Cyclings(kTablesKept);
vga::EntryMoves Moves[kTablesKept];  // where the picture's entries went, the same
int first_table = 0;
int tables_kept = 0;
int table_now = 0;  // 0 is the oldest state kept
bool press_open = false;
bool farewell = false;

Table File_Table;          // the table as last loaded or saved, or as it was at start-up
char file_name[256] = "";  // a name from the command line may be longer than LOAD's

Table& Table_At(int position) {
  return Tables[(first_table + position) % kTablesKept];
}

vga::CyclingRanges& Cycling_At(int position) {
  return Cyclings[(first_table + position) % kTablesKept];
}

vga::EntryMoves& Moves_At(int position) {
  return Moves[(first_table + position) % kTablesKept];
}

void Read_Table(Table& table) {
  for (std::int16_t index = 0; index <= 255; ++index) Get_Palette_Register(index, &table[index]);
}

bool Same_Table(const Table& a, const Table& b) {
  return std::memcmp(a, b, sizeof(Table)) == 0;
}

void Show_Title() {
  Table now;
  Read_Table(now);
  const char* mark = Same_Table(now, File_Table) ? "" : " *";
  char title[sizeof file_name + 16];  // "tintbench - ", the name and the mark
  if (file_name[0] != '\0') {
    std::snprintf(title, sizeof title, "tintbench - %s%s", file_name, mark);
  } else {
    std::snprintf(title, sizeof title, "tintbench%s", mark);
  }
  vga::set_caption(title);
}

// The table as the history holds it at `table_now`, into the DAC and onto the panel's numbers.
void Restore_Table() {
  const Table& table = Table_At(table_now);
  for (std::int16_t index = 0; index <= 255; ++index) Set_Palette_Register(index, &table[index]);
  if (Cycling_At(table_now) != cycling) {
    cycling = Cycling_At(table_now);
    vga::cycling_told(cycling);
  }
  if (Moves_At(table_now) != picture_moves) {
    picture_moves = Moves_At(table_now);
    vga::picture_entries_moved(picture_moves);
  }
  Update_Nums();
  Show_Title();
}

void Undo_Step() {
  End_Step();  // a press still held: what it changed so far is a step of its own
  if (table_now == 0) return;
  --table_now;
  Restore_Table();
}

void Redo_Step() {
  End_Step();
  if (table_now + 1 >= tables_kept) return;
  ++table_now;
  Restore_Table();
}

}  // namespace

void Start_History() {
  first_table = 0;
  tables_kept = 1;
  table_now = 0;
  press_open = false;
  farewell = false;
  Read_Table(Tables[0]);
  Cyclings[0] = cycling;
  Moves[0] = picture_moves;
  std::memcpy(File_Table, Tables[0], sizeof(Table));
  file_name[0] = '\0';
  Show_Title();
}

void Track_Press(std::int16_t mbuttons) {
  if (mbuttons != 0) {
    press_open = true;
    return;
  }
  if (!press_open) return;
  press_open = false;
  End_Step();
}

void End_Step() {
  Table now;
  Read_Table(now);
  if (Same_Table(now, Table_At(table_now)) && cycling == Cycling_At(table_now) &&
      picture_moves == Moves_At(table_now))
    return;
  tables_kept = table_now + 1;  // a new change drops what could have been redone
  if (tables_kept == kTablesKept) {
    first_table = (first_table + 1) % kTablesKept;  // the oldest goes first
    --tables_kept;
    --table_now;
  }
  std::memcpy(Table_At(tables_kept), now, sizeof(Table));
  Cycling_At(tables_kept) = cycling;
  Moves_At(tables_kept) = picture_moves;
  table_now = tables_kept++;
  Show_Title();
}

// The panel has no other keys (Ctrl+S saves back, ':' opens the prompt): whatever else was typed is
// dropped, as the prompts drop what was typed before them. The keys typed after the prompt key are
// the command's.
void Check_Panel_Keys() {
  const int key = vga::take_key_if_waiting();
  if (key == 0) {
    vga::take_key_if_waiting();  // a key without ASCII code: its scan code is no Ctrl+letter
  } else if (key == kUndoKey) {
    Undo_Step();
  } else if (key == kRedoKey) {
    Redo_Step();
  } else if (key == kSaveKey) {
    End_Step();
    Save_Back();
  } else if (key == kPromptKey) {
    End_Step();  // a press still held: what it changed so far is a step of its own
    Command_Prompt();
  }
}

void Farewell_Begins() {
  farewell = true;
}

bool Unsaved_Table(RGB_color (&table)[256]) {
  if (press_open && !farewell) {
    Read_Table(table);
  } else {
    std::memcpy(table, Table_At(table_now), sizeof(Table));
  }
  return !Same_Table(table, File_Table);
}

namespace {

// "A 10 (63,0,31) #FF007D red": the entry, its six-bit channels, the colour as the screen shows
// it in eight bits, and the channel the step buttons change; "A none" before one is chosen.
std::string State_Of(char which, std::int16_t index, std::int16_t channel) {
  if (index == 0) return std::string(1, which) + " none";
  RGB_color c;
  Get_Palette_Register(index, &c);
  static constexpr const char* kChannels[] = {"", " red", " green", " blue"};
  char text[48];
  std::snprintf(text, sizeof text, "%c %d (%d,%d,%d) #%02X%02X%02X%s", which, index, c.red, c.green,
                c.blue, vga::dac_to_8bit(c.red), vga::dac_to_8bit(c.green),
                vga::dac_to_8bit(c.blue), kChannels[channel & 3]);
  return text;
}

}  // namespace

void Show_State() {
  vga::set_status(State_Of('A', index_A, channel_A) + " \u00B7 " +
                  State_Of('B', index_B, channel_B));
}

const char* Palette_File_Name() {
  return file_name;
}

void Palette_File_Is(const char* filename) {
  std::snprintf(file_name, sizeof file_name, "%s", filename);
  Read_Table(File_Table);
  Show_Title();
}

}  // namespace tintbench
