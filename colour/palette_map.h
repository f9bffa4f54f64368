#pragma once
// True-colour pictures in the entries of a colour table: each pixel becomes the entry nearest
// its colour in OKLab, among a range of entries, plainly or dithered. It lives here, with the
// colour spaces and nothing else, because it needs nothing else: the hosts that show a picture
// through the live table and the converter built on its own both map through it.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colour/colour_space.h"

namespace vga {

enum class Dither {
  none,       // each pixel its nearest entry
  ordered,    // an 8 x 8 Bayer threshold added to OKLab lightness before the search
  diffusion,  // Floyd-Steinberg in linear light, serpentine
};

// When a picture shown beside the screen takes its entries: once, at the user's first press or
// key (and again when asked), and then keeps them, so that an edit of an entry recolours the pixels that
// took it, as in an indexed picture; or live, again at every change of the table, so that it
// always shows the table's nearest colours.
enum class PictureMap { once, live };

// How a picture is put into a table: the entries it may take, the dither, and when.
struct PaletteMapping {
  int first_entry = 0;
  int last_entry = 255;
  Dither dither = Dither::none;
  PictureMap when = PictureMap::once;
  friend bool operator==(const PaletteMapping&, const PaletteMapping&) = default;
};

// "none", "ordered", "diffusion".
std::string_view dither_name(Dither dither);
std::optional<Dither> dither_named(std::string_view name);
// A few words for a title: "nearest of all 256", "nearest of 16-31, ordered dither".
std::string mapping_words(const PaletteMapping& mapping);

// The nearest of a set of colours to any OKLab colour; of equally near ones the lowest index.
// A grid over OKLab keeps, for each cell a search has come to, the few colours that can be
// nearest anywhere in it, so that a search measures those alone.
class NearestSearch {
 public:
  // The colours `lab`, with the indexes `indexes` (ascending) they are told by.
  void set(std::span<const Oklab> lab, std::span<const std::uint8_t> indexes);
  // The index of the colour nearest `q`, and the square of its distance.
  std::uint8_t nearest(Oklab q, float& distance2_out) {
    return nearest_in(cell_of(q), q, distance2_out);
  }
  // The same for a `q` known to lie in `cell` (-1: outside the grid).
  std::uint8_t nearest_in(int cell, Oklab q, float& distance2_out);
  // The nearest of `q` inside the grid; beyond it, nearly (for dithering, which carries on
  // whatever error is left).
  std::uint8_t nearly_nearest(Oklab q);
  // The median over the colours of the distance to the nearest other colour.
  float median_spacing() const;

  // The grid: the cell of a colour, -1 outside it; a cell's least and greatest corner.
  static int cell_of(Oklab q);
  static std::array<Oklab, 2> cell_box(int cell);
  static constexpr int kGrid = 32;  // cells an axis
  static constexpr int kCells = kGrid * kGrid * kGrid;

 private:
  void fill_cell(int cell);

  std::vector<float> l_, a_, b_;      // the distinct colours, the first of equal ones kept
  std::vector<std::uint8_t> index_;   // the index of each
  std::vector<std::int32_t> start_;   // of each cell's candidates in pool_; -1 not yet worked
  std::vector<std::uint16_t> count_;  // of each cell's candidates
  std::vector<std::uint16_t> pool_;   // positions in the colours, ascending within a cell
};

// One picture of 8-bit sRGB pixels mapped to a table again and again. It keeps each distinct
// colour of the picture with its nearest entry, grouped by their cells of the search's grid,
// so that a table in which a few entries changed is mapped by testing those entries alone
// against the groups near enough to take them, and only the pixels whose entry changed are
// written again.
class PaletteMapper {
 public:
  // `rgb` is width x height pixels of three bytes; `mapping` holds for every map().
  PaletteMapper(std::span<const std::uint8_t> rgb, int width, int height, PaletteMapping mapping);

  // Each pixel's entry of `table` (1..256 colours; the range is cut to those there are) into
  // `indexes` (width x height), which must hold what the last call left in it: pixels whose
  // entry is the same are not written again. False, with nothing written, when the entries
  // in the range are as they were.
  bool map(std::span<const Rgb8> table, std::span<std::uint8_t> indexes);

  const PaletteMapping& mapping() const { return mapping_; }
  std::size_t distinct_colours() const { return ul_.size(); }

 private:
  struct Group {
    int cell;                  // of the grid; -1 for colours outside it
    std::uint32_t begin, end;  // its distinct colours
    float farthest;            // no colour of it is farther from its entry than this
  };
  void list_pixels();
  void map_all(std::span<std::uint8_t> indexes);
  void map_changed(int entry, std::vector<std::uint32_t>& moved);
  void map_ordered(std::span<std::uint8_t> indexes);
  void map_diffused(std::span<std::uint8_t> indexes);

  std::vector<std::uint8_t> rgb_;  // the pixels, kept for diffusion only
  int width_ = 0, height_ = 0;
  PaletteMapping mapping_;
  std::vector<float> ul_, ua_, ub_;      // the distinct colours in OKLab, by group
  std::vector<std::uint32_t> group_of_;  // of each distinct colour
  std::vector<Group> groups_;
  std::vector<std::uint32_t> colour_of_pixel_;  // into the distinct colours
  std::vector<std::uint32_t> pixels_from_;      // of each distinct colour in pixels_, and one more
  std::vector<std::uint32_t> pixels_;           // the pixels of each distinct colour in turn
  std::vector<std::uint8_t> nearest_;           // the entry of each distinct colour
  std::vector<float> best_;                     // the square of its distance
  std::vector<Rgb8> table_;                     // as last mapped
  std::vector<Oklab> table_lab_;
  int first_ = 0, last_ = -1;  // the range cut to the table
  NearestSearch search_;
};

}  // namespace vga
