#pragma once
// Every file the kit writes goes through here, so that it appears whole or not at all. The
// bytes go to a file beside it that has no name at all where the file system allows one
// (O_TMPFILE), so that nothing of it outlives a process killed while writing; elsewhere, and in
// the browser, to a hidden temporary name. They are flushed to disk and take the file's place
// only on commit, the folder flushed then for the new name; a writer destroyed uncommitted
// leaves nothing. A new file is linked in place straight from having no name; one that replaces
// another is linked to a hidden name and renamed over the old one at once, as Linux has no call
// that links a file over another: a name of its own only for that moment. Each temporary is
// locked while its writer lives, and one that a killed writer left under a hidden name is
// removed by the next writer in its folder. What stands at the name decides the rest:
//  - nothing: a new file, with the mode fopen gives (0666 less the umask);
//  - a regular file: replaced whole with its permission bits (never setuid, setgid or sticky),
//    or refused with the system's reason when the user may not write it;
//  - a symbolic link: followed, and the file it leads to replaced; the link stays. A link in a
//    sticky folder anyone may write (/tmp) is followed only when it is the user's or the
//    folder owner's, as the kernel's fs.protected_symlinks would have it, so that a link
//    planted there by another user never leads the writer to a file of the user's;
//  - anything else (a FIFO, a device, the open file behind /dev/stdout): written in place, as
//    there is nothing to replace; a FIFO that nobody reads is refused rather than waited on.
// A write past the file size limit fails with "File too large" rather than ending the
// program: SIGXFSZ is ignored while the writer writes, and only then. A write that a signal
// interrupts fails ("Interrupted system call") once the run has been asked to end, so that a
// FIFO nobody reads never holds the program past a SIGTERM.
#include <sys/stat.h>
#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/failure.h"

namespace vga {

// The flag the entry sets when a signal asks the run to end: a write interrupted while it is set
// fails rather than starting again. Null (the default) for none.
void set_interrupt_flag(const volatile std::sig_atomic_t* flag);

// What the kernel weighs when it decides whether to follow a symbolic link.
struct LinkOwners {
  mode_t folder_mode;  // of the folder the link is in
  uid_t folder_owner;
  uid_t link_owner;
  uid_t user;  // who follows it
};

// Whether a link may be followed: anywhere but in a sticky folder that anyone may write, and
// there when it is the user's own or the folder owner's.
constexpr bool may_follow_link(const LinkOwners& link) {
  const bool shared = (link.folder_mode & S_ISVTX) != 0 && (link.folder_mode & S_IWOTH) != 0;
  return !shared || link.link_owner == link.user || link.link_owner == link.folder_owner;
}

class FileWriter {
 public:
  // Every failure here "cannot write" the file as it was named (none for an unnamed one) and
  // gives the system's reason, so that a caller with other words for it changes only the action.

  // Ready to write `path`, or why it cannot be.
  static Result<FileWriter> open(const std::string& path);
  // Ready to write a new file in `folder` that gets its name from commit_first_free.
  static Result<FileWriter> open_unnamed(const std::string& folder);

  FileWriter(FileWriter&& other) noexcept;
  FileWriter& operator=(FileWriter&& other) noexcept;
  FileWriter(const FileWriter&) = delete;
  FileWriter& operator=(const FileWriter&) = delete;
  ~FileWriter();

  // Adds bytes to the file. The first failure is kept for the commit to tell; whatever is
  // written after it is dropped.
  void write(std::span<const std::uint8_t> bytes);
  void write(std::string_view bytes);
  bool failed() const { return write_errno_ != 0; }
  // The file is the user's alone (0600 at most), new or replacing one: for what a run keeps
  // of the user's work. Nothing for a file written in place.
  void private_to_user() { mode_ &= 0600; }

  // Puts the file in place; on failure the old file stays as it was and no temporary is left.
  Result<void> commit();
  // For a writer from open_unnamed: gives the file the first of name_of(1) .. name_of(most)
  // (paths in its folder) that no file has, never replacing one, and returns that name.
  Result<std::string> commit_first_free(const std::function<std::string(int)>& name_of, int most);

 private:
  // How the bytes reach the file: written where it is, or to a file with no name yet or one
  // with a hidden name, which the commit puts in its place.
  enum class Kind { in_place, unnamed, named };

  FileWriter(Kind kind, int fd, std::string folder, std::string temp, std::string target,
             std::string named, unsigned mode);
  static Result<FileWriter> in_place(const std::string& path);
  // A temporary in `folder` for `target` (empty: named at commit_first_free); a failure names
  // `named`, the file as the caller named it.
  static Result<FileWriter> beside(const std::string& folder, std::string target, unsigned mode,
                                   const std::string& named);
  // The failure of this writer's file with the system's reason `errno_value`.
  Failure failure(int errno_value) const;
  void flush();
  // Flushes, sets the mode and syncs the temporary, which stays open: 0 or the errno of what
  // failed.
  int finish_temporary();
  // Gives the unnamed file the name `path`, which must be free: 0 or the errno.
  int link_unnamed(const std::string& path) const;
  // Puts the unnamed file over whatever is at target_: 0 or the errno.
  int replace_with_unnamed();
  void remove_temporary();

  Kind kind_ = Kind::in_place;
  int fd_ = -1;
  bool target_existed_ = false;
  std::string folder_;  // where the file is made
  std::string temp_;    // the hidden name, for a named temporary only
  std::string target_;  // the name the temporary is renamed to; empty when unnamed
  std::string named_;   // the file as the caller named it, for the failures
  unsigned mode_ = 0;
  int write_errno_ = 0;
  std::vector<std::uint8_t> buffer_;
};

// Removes the file at `path` and flushes its folder, so that the removal lasts as a commit's new
// name does (in a page's storage too); false, errno set, when it could not be removed.
bool remove_file(const std::string& path);

// The whole file at once: open, write `bytes`, commit.
Result<void> write_file(const std::string& path, std::span<const std::uint8_t> bytes);
Result<void> write_file(const std::string& path, std::string_view bytes);

}  // namespace vga
