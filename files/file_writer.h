#pragma once
// Every file the kit writes goes through here, so that it appears whole or not at all. The
// bytes go to a temporary beside the file, are flushed to disk and take the file's place only
// on commit, the folder flushed then for the new name; a writer destroyed uncommitted removes
// its temporary. What stands at the name decides the rest:
//  - nothing: a new file, with the mode fopen gives (0666 less the umask);
//  - a regular file: replaced whole with its permission bits (never setuid, setgid or sticky),
//    or refused with the system's reason when the user may not write it;
//  - a symbolic link: followed, and the file it leads to replaced; the link stays;
//  - anything else (a FIFO, a device, the open file behind /dev/stdout): written in place, as
//    there is nothing to replace; a FIFO that nobody reads is refused rather than waited on.
// A write past the file size limit fails with "File too large" rather than ending the
// program: SIGXFSZ is ignored while the writer writes, and only then.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vga {

class FileWriter {
 public:
  // Ready to write `path`; nothing, with the system's reason in `error`, when it cannot be.
  static std::optional<FileWriter> open(const std::string& path, std::string& error);
  // Ready to write a new file in `folder` that gets its name from commit_first_free.
  static std::optional<FileWriter> open_unnamed(const std::string& folder, std::string& error);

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

  // Puts the file in place. False with the reason in `error`, the old file as it was and no
  // temporary left.
  bool commit(std::string& error);
  // For a writer from open_unnamed: gives the file the first of name_of(1) .. name_of(most)
  // (paths in its folder) that no file has, never replacing one, and sets `name` to it.
  bool commit_first_free(const std::function<std::string(int)>& name_of, int most,
                         std::string& name, std::string& error);

 private:
  FileWriter(int fd, std::string temp, std::string target, unsigned mode);
  static std::optional<FileWriter> in_place(const std::string& path, std::string& error);
  // A temporary in `folder` for `target` (empty: named at commit_first_free).
  static std::optional<FileWriter> beside(const std::string& folder, std::string target,
                                          unsigned mode, std::string& error);
  void flush();
  // Flushes, sets the mode, syncs and closes the temporary: 0 or the errno of what failed.
  int finish_temporary();
  void remove_temporary();

  int fd_ = -1;
  std::string temp_;    // empty when the file is written in place
  std::string target_;  // the name the temporary is renamed to; empty when unnamed
  unsigned mode_ = 0;
  int write_errno_ = 0;
  std::vector<std::uint8_t> buffer_;
};

// The whole file at once: open, write `bytes`, commit.
bool write_file(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error);
bool write_file(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace vga
