#include "machine/services.h"

#include <unistd.h>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "files/file_reader.h"
#include "files/report.h"
#include "machine/host.h"
#include "machine/machine.h"
#include "machine/random.h"

namespace vga {

namespace {
RandomNumbers random_numbers;
}  // namespace

void mouse_interrupt(const Regs& in, Regs& out) {
  auto& m = machine();
  m.end_if_interrupted();
  m.host->mouse_called();
  out = in;
  switch (in.ax) {
    case 0:
      m.mouse.shown = false;
      out.ax = 0xFFFF;
      out.bx = kMouseButtons;
      break;
    case 1:
      m.mouse.shown = true;
      break;
    case 2:
      m.mouse.shown = false;
      break;
    case 3:
      out.bx = m.mouse.buttons;
      out.cx = std::uint16_t(m.mouse.x);
      out.dx = std::uint16_t(m.mouse.y);
      break;
    default:
      break;
  }
}

void delay_ms(unsigned duration_ms) {
  auto& m = machine();
  m.end_if_interrupted();
  m.host->delay(std::int64_t(duration_ms) * 1'000'000);
}

bool key_waiting() {
  auto& m = machine();
  m.host->key_test();  // a signal is looked at there, once in the host's period
  return m.keys.waiting();
}

std::uint8_t read_key() {
  auto& m = machine();
  m.end_if_interrupted();
  m.host->key_test();
  while (!m.keys.waiting()) {
    m.end_if_interrupted();
    m.host->wait_for_key();
  }
  return m.keys.read();
}

void flush_keys() {
  machine().keys.clear();
}

int take_key_if_waiting() {
  auto& m = machine();
  return m.keys.waiting() ? m.keys.read() : -1;
}

namespace {

// Puts `text`, cut to what `field` holds with its NUL, into `field`; a change moves the serial.
template <std::size_t N>
void set_title_part(std::array<char, N>& field, std::string_view text) {
  auto& m = machine();
  const std::size_t length = std::min(text.size(), N - 1);
  if (std::string_view(field.data()) == text.substr(0, length)) return;
  std::fill(field.begin(), field.end(), '\0');
  std::copy_n(text.begin(), length, field.begin());
  ++m.caption_serial;
}

}  // namespace

void set_caption(std::string_view title) {
  set_title_part(machine().caption, title);
}

void set_status(std::string_view text) {
  set_title_part(machine().status, text);
}

void set_notice(std::string_view text) {
  Machine& m = machine();
  const std::size_t length = std::min(text.size(), m.notice.size() - 1);
  std::copy_n(text.begin(), length, m.notice.begin());
  m.notice[length] = '\0';
  ++m.notice_serial;
}

void panel_drawn(std::span<const RGB_color, 256> colours, std::span<const ScreenArea> live) {
  PanelColours& panel = machine().panel;
  const std::size_t count = std::min(live.size(), kLiveAreas);
  const bool same =
      panel.shown && std::equal(colours.begin(), colours.end(), panel.colours.begin()) &&
      panel.live_count == count &&
      std::equal(live.begin(), live.begin() + std::ptrdiff_t(count), panel.live.begin());
  if (same) return;
  panel.shown = true;
  std::copy(colours.begin(), colours.end(), panel.colours.begin());
  panel.live.fill({});
  std::copy_n(live.begin(), count, panel.live.begin());
  panel.live_count = count;
  ++panel.serial;
}

void panel_left() {
  PanelColours& panel = machine().panel;
  if (!panel.shown) return;
  panel.shown = false;
  ++panel.serial;
}

void strip_drawn(ScreenArea area, int first_entry) {
  machine().strip = {.told = true, .area = area, .first_entry = first_entry};
}

void cycling_told(const CyclingRanges& cycling) {
  Machine& m = machine();
  if (m.cycling == cycling) return;
  m.cycling = cycling;
  ++m.cycling_serial;
}

void picture_entries_moved(const EntryMoves& moves) {
  Machine& m = machine();
  if (m.picture_moves == moves) return;
  m.picture_moves = moves;
  ++m.cycling_serial;
}

void set_work_keeper(void (*keep)()) {
  machine().keep_work = keep;
}

std::int64_t clock_seconds() {
  auto& m = machine();
  return m.host->clock_seconds();
}

void seed_random(unsigned seed) {
  random_numbers.reseed(seed);
}

int next_random() {
  return random_numbers.next();
}

void program_exit(int status) {
  end_run(status);
}

namespace {

#if defined(__EMSCRIPTEN__)
// Under node the executable is node itself: the program is the script beside its data, and the
// folder it lies in is known to the script. A page has no such folder.
// clang-format off
EM_JS(int, script_folder, (char* out, int size), {
  return typeof __dirname == 'string' ? stringToUTF8(__dirname, out, size) : 0;
});
// clang-format on

std::string executable_dir() {
  std::array<char, 4096> folder{};
  const int length = script_folder(folder.data(), static_cast<int>(folder.size()));
  return length > 0 && length < static_cast<int>(folder.size()) - 1
             ? std::string(folder.data(), static_cast<std::size_t>(length))
             : std::string();
}
#else
std::string executable_dir() {
  std::error_code ec;
  const auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : path.parent_path().string();
}
#endif

}  // namespace

void tell_cannot_open(const char* program, std::string_view name, const std::string& reason) {
  report(program, Failure{.action = "cannot open", .file = std::string(name), .reason = reason});
}

bool readable_or_told(const char* program, const char* path, const char* name) {
  const Result<ReadStream> stream = open_read_stream(path, kAnySize);
  if (stream) return true;
  tell_cannot_open(program, name, stream.failure().reason);
  return false;
}

namespace {

// Where the kit's data lies: beside the executable (a build), the installed data folder, and
// share/tintbench beside the executable's bin/ (an install moved to another prefix).
std::vector<std::string> data_dirs() {
  const std::string beside = executable_dir();
  std::vector<std::string> dirs;
  if (!beside.empty()) dirs.push_back(beside);
  dirs.emplace_back(KIT_DATA_DIR);
  if (!beside.empty()) dirs.push_back(beside + "/../share/tintbench");
  return dirs;
}

}  // namespace

std::string find_data_file(const char* name) {
  std::error_code ec;
  if (std::filesystem::exists(name, ec)) return name;
  for (const std::string& dir : data_dirs()) {
    std::string candidate = dir + "/" + name;
    if (std::filesystem::exists(candidate, ec)) return candidate;
  }
  return name;
}

bool interactive_run() {
  return machine().host->interactive();
}

std::string state_folder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/tintbench";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/tintbench";
  return {};
}

std::string user_palettes_folder() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/tintbench/palettes";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') {
    return std::string(home) + "/.local/share/tintbench/palettes";
  }
  return {};
}

std::string sample_palettes_folder() {
  std::error_code ec;
  for (const std::string& dir : data_dirs()) {
    if (std::filesystem::is_directory(dir + "/palettes", ec)) return dir + "/palettes";
  }
  return {};
}

std::string find_palette(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::exists(name, ec) || name.find('/') != std::string::npos) return name;
  for (const std::string& dir : data_dirs()) {
    std::string candidate = dir + "/palettes/" + name;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return name;
}

}  // namespace vga
