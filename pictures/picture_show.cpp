#include "pictures/picture_show.h"

#include <algorithm>
#include <span>
#include <vector>

#include "files/counted.h"
#include "machine/levels.h"
#include "machine/machine.h"
#include "pictures/cycling.h"

namespace vga {
namespace {

// While the colours blend, they change every moment: a frame at the display's usual pace, a
// nanosecond on so that the frame's moment is past the step's.
constexpr std::int64_t kBlendFrame_ns = kFramePeriod_ns + 1;

// `rgb` (`width` x `height`, three bytes a pixel) reduced to `w` x `h`, no larger: each pixel
// the mean, rounded, of the block of source pixels it covers.
std::vector<std::uint8_t> reduced(std::span<const std::uint8_t> rgb, int width, int height, int w,
                                  int h) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
  for (int y = 0; y < h; ++y) {
    const int y0 = static_cast<int>(static_cast<long long>(y) * height / h);
    const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long long>(y + 1) * height / h));
    for (int x = 0; x < w; ++x) {
      const int x0 = static_cast<int>(static_cast<long long>(x) * width / w);
      const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long long>(x + 1) * width / w));
      std::array<std::uint32_t, 3> sum{};
      for (int sy = y0; sy < y1; ++sy) {
        const std::uint8_t* row =
            &rgb[(static_cast<std::size_t>(sy) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x0)) *
                 3];
        for (int sx = x0; sx < x1; ++sx, row += 3) {
          for (std::size_t c = 0; c < 3; ++c) sum[c] += row[c];
        }
      }
      const auto count = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
      std::uint8_t* pixel = &out[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                                  static_cast<std::size_t>(x)) *
                                 3];
      for (std::size_t c = 0; c < 3; ++c) {
        pixel[c] = static_cast<std::uint8_t>((sum[c] + count / 2) / count);
      }
    }
  }
  return out;
}

}  // namespace

PictureShow::PictureShow(std::shared_ptr<const Picture> picture, PaletteMapping mapping)
    : source_(std::move(picture)), mapping_(mapping), ranges_(source_->ranges) {
  if (!source_->true_colour()) return;
  mapped_.name = source_->name;
  map_size(source_->width, source_->height);
}

void PictureShow::map_size(int width, int height) {
  const bool whole = width == source_->width && height == source_->height;
  mapper_ = whole ? std::make_unique<PaletteMapper>(source_->rgb, width, height, mapping_)
                  : std::make_unique<PaletteMapper>(
                        reduced(source_->rgb, source_->width, source_->height, width, height),
                        width, height, mapping_);
  mapped_.width = width;
  mapped_.height = height;
  mapped_.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  remap_ = true;
}

void PictureShow::show_at_most(int width, int height) {
  if (!mapper_) return;
  const int w = std::clamp(width, 1, source_->width);
  const int h = std::clamp(height, 1, source_->height);
  if (w != mapped_.width || h != mapped_.height) map_size(w, h);
}

bool PictureShow::update(const std::array<RGB_color, 256>& dac, std::uint32_t dac_serial,
                         std::int64_t time_ns) {
  shown_ns_ = time_ns;
  const bool table_changed = !ever_ || dac_serial != dac_serial_;
  if (!table_changed && !remap_ && !ranges_changed_ && moving_ranges() == 0) return false;
  const bool told_changed = ranges_changed_;
  ranges_changed_ = false;
  bool indexes_changed = false;
  if (table_changed) dac_ = dac;
  if (mapper_ && maps_live() && (table_changed || remap_)) {
    // The picture takes the entries as edited; the cycling turns the colours of those entries.
    indexes_changed = map_to(dac_) || remap_;
  } else if (mapper_ && (!bound_ || remap_)) {
    // Mapped once: the entries are taken from the table kept (or of the update after
    // map_again) and kept; a change of the shown size maps that same table again.
    if (!bound_) {
      bound_ = dac_;
      moves_at_map_ = moves_;
    }
    indexes_changed = map_to(*bound_) || remap_;
    if (indexes_changed) move_indexes();
  }
  remap_ = false;
  dac_serial_ = dac_serial;
  const bool first = !ever_;
  ever_ = true;
  const std::array<RGB_color, 256> shown = turned_table(dac_, ranges_, cycle_ns(time_ns), blend_);
  if (!first && !indexes_changed && !told_changed && shown == colours_) return false;
  colours_ = shown;
  return true;
}

bool PictureShow::map_to(const std::array<RGB_color, 256>& dac) {
  std::array<Rgb8, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = {dac_to_8bit(dac[i].red), dac_to_8bit(dac[i].green), dac_to_8bit(dac[i].blue)};
  }
  return mapper_->map(table, mapped_.pixels);
}

// The motion's own time: the time given, less the time it was stopped, held while it is.
std::int64_t PictureShow::cycle_ns(std::int64_t time_ns) const {
  return (stopped_at_ns_ ? *stopped_at_ns_ : time_ns) - stopped_for_ns_;
}

void PictureShow::set_cycling(bool on, std::int64_t time_ns) {
  if (on == cycling()) return;
  if (on) {
    stopped_for_ns_ += std::max<std::int64_t>(0, time_ns - *stopped_at_ns_);
    stopped_at_ns_.reset();
  } else {
    stopped_at_ns_ = time_ns;
  }
}

int PictureShow::moving_ranges() const {
  return static_cast<int>(std::count_if(ranges_.begin(), ranges_.end(), range_moves));
}

void PictureShow::move_indexes() {
  // A picture mapped live takes the entries nearest its colours in the table as it is.
  use_moved_ = false;
  if (mapper_ && maps_live()) return;
  std::array<std::uint8_t, 256> to = EntryMoves::same_entries();
  for (std::size_t i = 0; i < to.size(); ++i) to[moves_at_map_.to[i]] = moves_.to[i];
  if (to == EntryMoves::same_entries()) return;
  use_moved_ = true;
  const Picture& taken = mapper_ ? mapped_ : *source_;
  moved_.name = taken.name;
  moved_.width = taken.width;
  moved_.height = taken.height;
  moved_.pixels.resize(taken.pixels.size());
  std::transform(taken.pixels.begin(), taken.pixels.end(), moved_.pixels.begin(),
                 [&to](std::uint8_t index) { return to[index]; });
}

void PictureShow::keep_entries(const Machine& m) {
  if (keeping_ || mapping_.when == PictureMap::live) return;
  keeping_ = true;
  if (!mapper_) return;
  bound_ = m.dac;
  moves_at_map_ = m.picture_moves;
  remap_ = true;
}

void PictureShow::map_again() {
  if (!mapper_ || maps_live()) return;
  bound_.reset();
  remap_ = true;
}

void PictureShow::follow_program(const Machine& m) {
  if (shows_program(m)) return;
  if (m.picture_moves != moves_) {
    moves_ = m.picture_moves;
    move_indexes();
  }
  const CyclingRanges& told = m.cycling;
  if (told.told) {
    const std::size_t count = std::min<std::size_t>(told.count, told.ranges.size());
    ranges_.assign(told.ranges.begin(), told.ranges.begin() + std::ptrdiff_t(count));
    blend_ = told.blend;
  } else {  // the program went back to the picture's own
    ranges_ = source_->ranges;
    blend_ = own_blend_;
  }
  cycling_serial_ = m.cycling_serial;
  ranges_changed_ = true;
}

std::int64_t PictureShow::next_change_ns(std::int64_t time_ns) const {
  if (!cycling() || moving_ranges() == 0) return kNever_ns;
  if (blend_) return time_ns + kBlendFrame_ns;
  const std::int64_t now_ns = cycle_ns(time_ns);
  std::int64_t next_ns = kNever_ns;
  for (const CycleRange& range : ranges_) next_ns = std::min(next_ns, next_step_ns(range, now_ns));
  return next_ns == kNever_ns ? kNever_ns : next_ns + stopped_for_ns_;
}

std::string PictureShow::mode() const {
  std::string words =
      source_->true_colour()
          ? "true colour, " + mapping_words(mapping_) +
                (mapping_.when == PictureMap::live ? ", mapped live" : ", mapped once")
          : "";
  const int moving = moving_ranges();
  if (moving == 0) return words;
  if (!words.empty()) words += ", ";
  if (!cycling()) return words + "cycling paused";
  words += counted(moving, "range") + " cycling";
  if (blend_) words += ", blended";
  return words;
}

}  // namespace vga
