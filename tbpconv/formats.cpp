#include "tbpconv/formats.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace tbpconv {

std::string_view format_name(Format format) {
  switch (format) {
    case Format::tbp:
      return "tbp";
    case Format::pal:
      return "pal";
    case Format::gpl:
      return "gpl";
    case Format::act:
      return "act";
    case Format::hex:
      return "hex";
    case Format::vga:
      return "vga";
    case Format::png:
      return "png";
  }
  return "?";
}

std::optional<Format> format_named(std::string_view name) {
  for (const Format format : kFormats) {
    if (format_name(format) == name) return format;
  }
  return std::nullopt;
}

std::optional<Format> format_of_path(std::string_view path) {
  std::string extension = std::filesystem::path(path).extension().string();
  if (extension.empty()) return std::nullopt;
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  const auto format = format_named(std::string_view(extension).substr(1));
  if (format == Format::vga) return std::nullopt;  // ".vga" is no palette extension
  return format;
}

std::size_t largest_file(Format format) {
  constexpr std::size_t kMiB = std::size_t(1) << 20;
  // A swatch may be drawn large, with labels; everything else is a few KB at most.
  return format == Format::png ? 32 * kMiB : kMiB;
}

Colours read_palette(Format format, std::string_view bytes, const Source& source) {
  switch (format) {
    case Format::tbp:
      return read_tbp(bytes, source);
    case Format::pal:
      return read_pal(bytes, source);
    case Format::gpl:
      return read_gpl(bytes, source);
    case Format::act:
      return read_act(bytes, source);
    case Format::hex:
      return read_hex(bytes, source);
    case Format::vga:
      return read_vga(bytes, source);
    case Format::png:
      return read_png(bytes, source);
  }
  return {};
}

std::string write_palette(Format format, const Palette& palette, std::string_view title) {
  switch (format) {
    case Format::tbp:
      return write_tbp(palette);
    case Format::pal:
      return write_pal(palette);
    case Format::gpl:
      return write_gpl(palette, title);
    case Format::act:
      return write_act(palette);
    case Format::hex:
      return write_hex(palette);
    case Format::vga:
      return write_vga(palette);
    case Format::png:
      return write_png(palette);
  }
  return {};
}

}  // namespace tbpconv
