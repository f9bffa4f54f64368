#pragma once
// The option list of a --help, made from the named options as they are declared to CLI11: one
// line an option, its name and value, then its description, each line of it in the column.
#include <CLI/CLI.hpp>
#include <string>

namespace vga {

inline std::string options_text(const CLI::App& app, std::size_t name_width = 21) {
  std::string text;
  for (const CLI::Option* option : app.get_options()) {
    if (!option->nonpositional()) continue;
    std::string name = "  " + option->get_name(false, true);
    if (!option->get_option_text().empty()) name += " " + option->get_option_text();
    std::string line = name;
    if (line.size() + 2 > name_width) {
      text += line + "\n";
      line.clear();
    }
    const std::string& description = option->get_description();
    std::size_t start = 0;
    while (start <= description.size()) {
      const std::size_t end = description.find('\n', start);
      const std::string part = description.substr(start, end - start);
      line.resize(name_width, ' ');
      text += line + part + "\n";
      line.clear();
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  return text;
}

}  // namespace vga
