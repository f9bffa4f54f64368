#pragma once
// Every file the kit reads is opened here, so that nothing it is given can hang it or fill its
// memory:
//  - the open never waits: what stands at the name is looked at first, and the open itself does
//    not block (a FIFO that nobody writes, a device);
//  - only a regular file is read, except that "-" and "/dev/stdin" name standard input on
//    purpose (a pipe, a terminal or a file; never a folder);
//  - a read takes at most a bound that fits what is read, and past it refuses the file;
//  - a call that a signal interrupts fails with the system's reason instead of being tried
//    again, so the program goes on to its next host verb, and that ends the run.
// Errors are the system's reason ("No such file or directory", "Is a directory"), "not a
// regular file", or "larger than N".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "files/failure.h"

namespace vga {

// For a reader that takes a fixed number of bytes itself, whatever the file's size.
inline constexpr std::size_t kAnySize = SIZE_MAX;

// Whether `path` names standard input: "-" or "/dev/stdin".
bool names_standard_input(std::string_view path);

// The words for a file past a reader's bound: "larger than 1 MiB".
std::string larger_than(std::size_t most_bytes);

// The whole content of `path` (or of standard input, when it names it), at most `most_bytes`;
// or why it "cannot read" the file.
Result<std::string> read_file(const std::string& path, std::size_t most_bytes);

using ReadStream = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The regular file `path`, no larger than `most_bytes`, as a stdio stream for a reader that
// takes its bytes one by one; or why it "cannot read" the file.
Result<ReadStream> open_read_stream(const std::string& path, std::size_t most_bytes);

}  // namespace vga
