#pragma once
// Whole-file reads. Files are written by the kit's writer (vga/file_writer.h).
#include <optional>
#include <string>

namespace tbpconv {

// The file's bytes, or nothing with the system's reason in `error`.
std::optional<std::string> read_file(const std::string& path, std::string& error);

}  // namespace tbpconv
