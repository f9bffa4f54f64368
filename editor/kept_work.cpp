// Unsaved work is never lost where a person drives the editor. Each run keeps its own file in
// the user's state folder, named after the palette and the run's start, so that no run's work
// replaces another's: written as the table changes (the host asks at most every few seconds,
// so a kill or a power cut loses little), and however the run ends (QUIT with changes not
// saved, the window closed, a signal), and removed again once the table is the file's. The
// next run says what is kept, and LOAD brings it back by a short name ("kept1" the newest)
// from any folder. A script's run does only what its script says, so it keeps nothing and says
// nothing of it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "editor/tintbench.h"
#include "files/file_writer.h"
#include "files/report.h"
#include "files/text_words.h"
#include "machine/planar.h"
#include "machine/services.h"

namespace tintbench {
namespace {

// The runs whose work is kept; an older run's file goes once a newer one is written.
constexpr std::size_t kKeptRuns = 20;
// A name of a run's file is tried with " 2", " 3" and on where another run took it.
constexpr int kNameTries = 99;

// What this run has kept: its file (empty before the first write), the stem it was named by
// and the table in it.
std::string kept_path;
std::string kept_stem;
RGB_color kept_table[256];
bool keeping_failed_told = false;
char run_started[24] = "";  // the local time of the run's start, as its file's name gives it

vga::Failure Kept_Failure(const std::string& file, std::string reason) {
  return vga::Failure{
      .action = "cannot keep your unsaved colours in", .file = file, .reason = std::move(reason)};
}

// The state folder, made the user's alone. Another user's link in its place is not followed,
// nor a folder that is not the user's own: what is kept there is the user's work, and a
// planted link would lead it into someone else's hands.
vga::Result<std::string> Kept_Folder() {
  const std::string folder = vga::state_folder();
  if (folder.empty()) {
    return Kept_Failure("the state folder", "neither XDG_STATE_HOME nor HOME is set");
  }
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(folder).parent_path(), ignored);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    return Kept_Failure(folder, std::strerror(errno));
  }
  struct stat link {};
  if (::lstat(folder.c_str(), &link) != 0) return Kept_Failure(folder, std::strerror(errno));
  if (S_ISLNK(link.st_mode) && link.st_uid != ::geteuid()) {
    return Kept_Failure(folder, "a link of another user's");
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return Kept_Failure(folder, std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return Kept_Failure(folder, std::strerror(ENOTDIR));
  if (st.st_uid != ::geteuid()) return Kept_Failure(folder, "a folder of another user's");
  if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0) {
    return Kept_Failure(folder, std::strerror(errno));
  }
  return folder;
}

// What a run kept, named so that a person tells them apart: the palette and the run's start.
std::string Kept_Stem() {
  std::string palette = Palette_File_Name();
  const std::size_t dot = palette.rfind('.');
  if (dot != std::string::npos && dot > 0) palette.resize(dot);
  std::string stem;
  for (const char c : palette) {
    if (static_cast<unsigned char>(c) >= ' ' && c != '/' && c != 127) stem += c;
  }
  if (stem.empty() || stem.starts_with('.')) stem = "untitled" + stem;
  if (stem.size() > 40) stem.resize(40);
  return stem + " " + run_started;
}

std::string Kept_Name_Of(const std::string& folder, const std::string& stem, int number) {
  return folder + "/" + stem + (number > 1 ? " " + std::to_string(number) : "") + ".tbp";
}

// The kept files of every run, newest first.
struct KeptFile {
  std::string path;
  std::filesystem::file_time_type written;
};

std::vector<KeptFile> Kept_Files(const std::string& folder) {
  std::vector<KeptFile> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::error_code type_ec;
    const std::string name = entry.path().filename().string();
    if (name.starts_with('.') || !name.ends_with(".tbp")) continue;
    if (!entry.is_regular_file(type_ec) || entry.is_symlink(type_ec)) continue;
    files.push_back({entry.path().string(), entry.last_write_time(type_ec)});
  }
  std::sort(files.begin(), files.end(), [](const KeptFile& a, const KeptFile& b) {
    return a.written != b.written ? a.written > b.written : a.path > b.path;
  });
  return files;
}

// The name LOAD takes for the kept file `at` places from the newest: "kept1" for the newest.
std::string Load_Name(std::size_t at) {
  return std::string(kKeptPrefix) + std::to_string(at + 1);
}

// The kept files there are, without making the state folder: none where it is not there yet.
std::vector<KeptFile> Existing_Kept_Files() {
  std::error_code ignored;
  const std::string folder = vga::state_folder();
  if (folder.empty() || !std::filesystem::is_directory(folder, ignored)) return {};
  return Kept_Files(folder);
}

// The oldest runs' files go beyond the last kKeptRuns; this run's own stays.
void Remove_Old_Kept_Files(const std::string& folder) {
  const std::vector<KeptFile> files = Kept_Files(folder);
  for (std::size_t at = kKeptRuns; at < files.size(); ++at) {
    if (files[at].path != kept_path) vga::remove_file(files[at].path);
  }
}

// The table into this run's file: the one it has, or a new one whose name no other run has
// taken (a run whose palette changed name moves to a new one).
vga::Result<void> Write_Kept_Table(const RGB_color (&table)[256]) {
  const vga::Result<std::string> folder = Kept_Folder();
  if (!folder) return folder.failure();
  const auto bytes = vga::to_planar(std::span<const RGB_color, 256>(table));
  const std::string stem = Kept_Stem();
  if (!kept_path.empty() && stem == kept_stem) {
    vga::Result<vga::FileWriter> writer = vga::FileWriter::open(kept_path);
    if (!writer) return writer.failure();
    writer->private_to_user();
    writer->write(bytes);
    return writer->commit();
  }
  vga::Result<vga::FileWriter> writer = vga::FileWriter::open_unnamed(*folder);
  if (!writer) return Kept_Failure(*folder, writer.failure().reason);
  writer->private_to_user();
  writer->write(bytes);
  const vga::Result<std::string> named = writer->commit_first_free(
      [&](int number) { return Kept_Name_Of(*folder, stem, number); }, kNameTries);
  if (!named) return Kept_Failure(*folder, named.failure().reason);
  if (!kept_path.empty()) vga::remove_file(kept_path);
  kept_path = *named;
  kept_stem = stem;
  Remove_Old_Kept_Files(*folder);
  return {};
}

// This run's file, once the table is the file's again: nothing is left to bring back. The
// folder is flushed, which keeps the removal in a page's storage too.
void Forget_Kept_Work() {
  if (kept_path.empty()) return;
  vga::remove_file(std::exchange(kept_path, std::string()));
}

// The short name LOAD takes for `path`: "kept1" the newest run's, and on.
std::string Short_Name_Of(const std::string& path) {
  const std::vector<KeptFile> files = Existing_Kept_Files();
  for (std::size_t at = 0; at < files.size(); ++at) {
    if (files[at].path == path) return Load_Name(at);
  }
  return {};
}

// The table to keep, where a person drives the editor and it differs from the file's; a kept
// file of this run, now the file's table again, is forgotten.
bool Table_To_Keep(RGB_color (&table)[256]) {
  if (!vga::interactive_run()) return false;
  if (Unsaved_Table(table)) return true;
  Forget_Kept_Work();
  return false;
}

void Tell_Keeping_Failed(const vga::Failure& failure) {
  if (keeping_failed_told) return;
  keeping_failed_told = true;
  vga::report("tintbench", failure);
}

// At the run's end, in words: where the work is and the name LOAD takes for it.
void Keep_Unsaved_Work() {
  RGB_color table[256];
  if (!Table_To_Keep(table)) return;
  const bool same = !kept_path.empty() && std::memcmp(table, kept_table, sizeof table) == 0;
  const vga::Result<void> written = same ? vga::Result<void>{} : Write_Kept_Table(table);
  if (!written) {
    keeping_failed_told = false;  // the end's failure is told whatever came before
    Tell_Keeping_Failed(written.failure());
    return;
  }
  vga::report("tintbench", "your unsaved colours are kept in " + kept_path + "; LOAD " +
                               Short_Name_Of(kept_path) + " brings them back");
}

// The same while the run goes on, without a word while it works: the host asks for it after
// the table or the title changed.
void Keep_Work_Now() {
  RGB_color table[256];
  if (!Table_To_Keep(table)) return;
  if (!kept_path.empty() && std::memcmp(table, kept_table, sizeof table) == 0) return;
  const vga::Result<void> written = Write_Kept_Table(table);
  if (!written) {
    Tell_Keeping_Failed(written.failure());
    return;
  }
  std::memcpy(kept_table, table, sizeof table);
}

// At the start: what earlier runs kept, on standard error and in the title for a moment; or
// that nothing can be kept at all.
void Tell_Kept_Work() {
  if (!vga::interactive_run()) return;
  if (vga::state_folder().empty()) {
    vga::report("tintbench", "unsaved work cannot be kept: neither XDG_STATE_HOME nor HOME is set");
    return;
  }
  std::error_code ignored;
  if (!std::filesystem::is_directory(vga::state_folder(), ignored)) return;
  const vga::Result<std::string> folder = Kept_Folder();
  if (!folder) {
    Tell_Keeping_Failed(folder.failure());
    return;
  }
  const std::vector<KeptFile> files = Kept_Files(*folder);
  if (files.empty()) return;
  const std::string newest = Load_Name(0);
  if (files.size() == 1) {
    vga::report("tintbench", "the unsaved colours of an earlier run are kept in " + files[0].path +
                                 "; LOAD " + newest + " brings them back");
  } else {
    vga::report("tintbench", "the unsaved colours of " + std::to_string(files.size()) +
                                 " earlier runs are kept in " + *folder + "; LOAD " + newest +
                                 " brings back the newest, " + files[0].path +
                                 ", and LOAD lists the others");
  }
  vga::set_notice("unsaved colours kept: LOAD " + newest + " brings them back");
}

void Start_Run_Clock() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr ||
      std::strftime(run_started, sizeof run_started, "%Y-%m-%d %H-%M-%S", &local) == 0) {
    std::snprintf(run_started, sizeof run_started, "%lld", static_cast<long long>(now));
  }
}

// The kept file named by a LOAD word: "keptN" (".tbp" added by the prompt) is the N-th newest
// run's, "unsaved.tbp" (the name earlier versions gave) the newest.
std::string Kept_File_Named(std::string_view name) {
  std::size_t number = 1;
  if (name != kOldKeptName) {
    if (!name.starts_with(kKeptPrefix) || !name.ends_with(".tbp")) return {};
    const std::string_view digits =
        name.substr(std::strlen(kKeptPrefix), name.size() - std::strlen(kKeptPrefix) - 4);
    if (digits.starts_with('0')) return {};  // "kept01" is no name LOAD lists
    const std::optional<int> n = vga::whole_number(digits, 1, 999);  // far more than are kept
    if (!n) return {};
    number = std::size_t(*n);
  }
  const std::vector<KeptFile> files = Existing_Kept_Files();
  return number <= files.size() ? files[number - 1].path : std::string();
}

}  // namespace

int Main_Keeping_Work(int argc, char** argv) {
  Start_Run_Clock();
  kept_path.clear();
  kept_stem.clear();
  keeping_failed_told = false;
  Tell_Kept_Work();
  vga::set_work_keeper(&Keep_Work_Now);
  try {
    const int status = main(argc, argv);
    vga::set_work_keeper(nullptr);
    Keep_Unsaved_Work();
    return status;
  } catch (const vga::ProgramExit&) {
    vga::set_work_keeper(nullptr);
    Keep_Unsaved_Work();
    throw;
  }
}

std::vector<KeptEntry> Kept_Work() {
  std::vector<KeptEntry> entries;
  const std::vector<KeptFile> files = Existing_Kept_Files();
  for (std::size_t at = 0; at < files.size(); ++at) {
    entries.push_back({Load_Name(at), std::filesystem::path(files[at].path).stem().string()});
  }
  return entries;
}

bool Is_Kept_File(const std::string& path) {
  const std::string folder = vga::state_folder();
  if (folder.empty()) return false;
  std::error_code ec;
  const auto at = std::filesystem::weakly_canonical(std::filesystem::path(path).parent_path(), ec);
  const auto kept = std::filesystem::weakly_canonical(folder, ec);
  return !ec && at == kept;
}

// A file of the name in the current folder is that file; else the kept work by its name; else
// the sample palette of that name, as the demos find them from any folder.
std::string Where_To_Load(const char* filename) {
  std::error_code ignored;
  if (std::filesystem::exists(filename, ignored)) return filename;
  const std::string kept = Kept_File_Named(filename);
  if (!kept.empty()) return kept;
  return vga::find_palette(filename);
}

}  // namespace tintbench
