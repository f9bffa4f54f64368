#pragma once
// Whole-file reads, and writes that never leave a half-written file behind.
#include <optional>
#include <string>
#include <string_view>

namespace tbpconv {

// The file's bytes, or nothing with the system's reason in `error`.
std::optional<std::string> read_file(const std::string& path, std::string& error);
// Writes a temporary file beside `path`, flushes it to disk and renames it over `path`; on
// failure the temporary is removed, `path` is as it was, and `error` says why.
bool write_file_replacing(const std::string& path, std::string_view bytes, std::string& error);

}  // namespace tbpconv
