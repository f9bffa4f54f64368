#pragma once
// The palette editor: one panel, colours A and B under edit, every change straight into the DAC.
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/state.h"
#include "files/failure.h"
#include "machine/rgb.h"

namespace vga {
struct ProgramInfo;
class Touching;
}  // namespace vga

namespace tintbench {

// The editor's state (index_A, color_A, Arrows, ...) is editor/state.h's; color_temp, color_1,
// color and NumArray are the palette layer's (machine/palette.h).

// The colours the screen picture last drawn was made in: its file's own for entries 0..254 and
// white for 255, or the table as it was when the file could not be read.
extern std::array<RGB_color, 256> picture_colours;
// Tells the display that a text screen (a prompt, a failure) shows: white on black where it
// keeps the panel readable.
void Text_Screen_Shown();
extern const std::uint16_t nums[10][3];  // digit font, 6 x 8, column by column

// The editor's state, the palette layer's scratch, the other tool's palette last loaded and
// the history back to where a freshly loaded program has them, so that a run started again in
// the same process starts where a new process would.
void Reset_State();

// Start-up and main loop.
int main(int argc, char** argv);
// What the entry needs to run the editor: its name, arguments, help and main.
const vga::ProgramInfo& program_info();
void DoStuff();
std::int16_t Squeeze_Mouse(std::int16_t command, std::int16_t* x, std::int16_t* y,
                           std::int16_t* buttons);

// Panel hit map: button code 1..30 under (x, y), or 0.
std::int16_t CheckButtons(std::int16_t x, std::int16_t y);

// Colour commands.
void DoButton(std::int16_t button_pressed);
void Clear_Palette();

// Panel rendering.
void DrawPaletteLine();
void DrawColBox(std::int16_t which, std::int16_t col);
void Blit_Num(std::int16_t number, std::int16_t x, std::int16_t y);
void Blit_Int(std::int16_t number, std::int16_t x, std::int16_t y, std::int16_t erase);
void Put_Arrow(std::int16_t index, std::int16_t which);
void Del_Old_Arrow(std::int16_t index, std::int16_t which);
void Select_Col(std::int16_t x, std::int16_t mbuttons);
void Update_Nums();
void Redraw();
// Tells a display that the panel is on the screen: the colours of its picture, and the strip and
// the two colour boxes, which show the live table. A display may show the rest in the picture's
// own colours, so that no palette loaded can hide the panel; the machine's screen and table are
// the same either way.
void Tell_Panel();

// Screen image loader: a 256-colour PCX picture onto the screen; Pal_Switch 0 also takes its
// colours for entries 0..254. Entry 255 is made white in every case.
void Background(const char* filename, std::int16_t Pal_Switch);

// Gradient blend from colour A to colour B.
void Blend_Em();

// Palette file commands, help and quit. The argument-less Load_From_File is the editor's
// command; ::Load_From_File(name) is the palette layer's load steps.
void Load_From_File();
void Save_To_File();
// A failed load or save, told on the prompt screen until a click; then the panel again.
void Tell_Failure(const char* what, const char* filename, const std::string& reason);
// Ctrl+S: the table back into the file it came from (given on the command line, or last loaded
// or saved), in that file's format, wherever it is and however long its name; with no such
// file, SAVE's prompt.
inline constexpr int kSaveKey = 19;  // Ctrl+S
void Save_Back();
// The file the table now belongs to, as a path, and whether it is the kit's own 768 bytes
// (else another tool's format, as its name's extension says); none after a kept run's work.
void Palette_Origin_Is(const std::string& path, bool kit_file);
void Forget_Palette_Origin();
void Show_Dir_Contents();
// A file whose first bytes `head` (the load steps' read) and name make it another tool's
// palette (vga::other_palette_format); such a file sets entries 0..n-1 from its n colours
// and keeps the others. A failure gives the reason (its line, for a text palette) and leaves
// the table as it was.
bool Is_Other_Palette(const char* filename, const std::uint8_t* head, std::size_t got);
vga::Result<void> Load_Other_Palette(const std::uint8_t* head, std::size_t got, std::FILE* fptr,
                                     const char* filename);
// A name whose extension is another tool's palette format (.gpl, .pal, .act, .hex, .txt as
// hex): SAVE writes that format, so that a GIMP palette saved under its name stays one. After
// a LOAD of such a file SAVE writes its count of colours, each entry not changed since as the
// file's own 8-bit colour, and in the file's format the file again with only changed colours
// new; else all 256 go.
bool Is_Other_Palette_Name(const char* filename);
vga::Result<void> Save_Other_Palette(const char* filename);
void Forget_Other_Palette();  // the table is the kit's own again (a start, a LOAD of a .tbp)
// Refused where a file is already at `filename` that holds more than a palette (an Aseprite
// sprite, an ILBM picture): a palette saved in its place would lose the rest.
vga::Result<void> May_Save_Over(const char* filename);
void Help_Me();
// A message on the prompt screen stays until a click or a key.
void Wait_For_Click_Or_Key();
// Prints `text` on the prompt screen a word at a time, in lines indented by one column that
// never break a word.
void Print_Wrapped(std::string_view text);
// The command prompt: one palette command (palette_ops/palette_ops.h) on the table, as one
// step; a refused command is told on the prompt screen and changes nothing.
inline constexpr int kPromptKey = ':';
void Command_Prompt();
// The pairs of entries that touch in the user's indexed picture (--picture, or the one a page
// shows beside the screen), which separate takes as tbpconv --check names them; null, every
// pair counts (no picture, or a true-colour one, whose entries change with the table). Asked
// at each command, since a page's picture may come and go while the editor runs; set before a
// run, and a reset leaves it.
using PicturePairs = std::shared_ptr<const vga::Touching> (*)();
void Use_Picture_Pairs(PicturePairs pairs_now);
// The cycling of the picture shown now, as its file keeps it (with --cycle's ranges and
// --cycle-blend), which the first cycle or blend command starts from; none set, nothing.
using PictureCycling = vga::CyclingRanges (*)();
void Use_Picture_Cycling(PictureCycling cycling_now);
void Quit_Now();

// Undo and redo of the whole colour table, a step per press of the mouse buttons, and the
// window title naming the palette file. The history lives for the run; the oldest steps go
// first once it holds kHistorySteps.
inline constexpr int kHistorySteps = 1024;
void Start_History();                     // the table as it is now is where the history starts
void Track_Press(std::int16_t mbuttons);  // every pass: a step ends when all buttons are up
void End_Step();                          // what the table became since the last step, if anything
void Check_Panel_Keys();  // once a pass: Ctrl+Z undoes, Ctrl+Y redoes, Ctrl+S saves back, ':'
                          // prompts
void Palette_File_Is(const char* filename);  // the file just loaded or saved holds the table
const char* Palette_File_Name();             // as the title names it; empty for none yet
void Farewell_Begins();  // what the farewell screen does to the table is no change of the user's
// The table as the user left it, when it is not the one last loaded or saved (or the one the
// run began with): the last step's, with what a press still held has changed.
bool Unsaved_Table(RGB_color (&table)[256]);

// Unsaved work is kept while a run a person drives goes on and when it ends, however it ends,
// a file for each run, and the next run says where: the editor's main as the entry runs it.
int Main_Keeping_Work(int argc, char** argv);
// LOAD takes "kept1" for the newest run's kept work, "kept2" for the one before, and on; and
// "unsaved.tbp", the one name earlier versions kept under, for the newest.
inline constexpr const char* kKeptPrefix = "kept";
inline constexpr const char* kOldKeptName = "unsaved.tbp";
struct KeptEntry {
  std::string load_name;  // as LOAD takes it, "kept1"
  std::string about;      // the file's own name: its palette and its run's start
};
std::vector<KeptEntry> Kept_Work();  // newest first
bool Is_Kept_File(const std::string& path);
// Where LOAD finds a name it is given: the current folder, the kept work, the samples.
std::string Where_To_Load(const char* filename);
// LOAD's steps for a name already asked for, the title naming the file as `title_name`.
void Load_Named(const char* filename, const char* title_name);
// The desktop's start: into the user's palettes folder, made and seeded with the samples the
// first time; where it cannot be, the editor stays where it is and says why.
void Enter_Palettes_Folder();
// Colours A and B, their entries, values and channels, for the window to show beside the title.
void Show_State();

}  // namespace tintbench
