#pragma once
// The user's picture as it is shown at a moment: the indexes it shows and the colours it shows
// them in. Whatever a host shows of the picture (its window, the headless `picture` command)
// comes from here, so that every host shows the same thing at the same moment. An indexed
// picture shows its own indexes; a true-colour one the entries nearest its colours, mapped
// again whenever the table changes. The colours are the table with the picture's cycling
// ranges turned to the moment.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "colour/palette_map.h"
#include "formats/picture.h"
#include "machine/machine.h"
#include "machine/rgb.h"

namespace vga {

class PictureShow {
 public:
  // `mapping` says how a true-colour picture takes the table's entries.
  explicit PictureShow(std::shared_ptr<const Picture> picture, PaletteMapping mapping = {});

  // Brings what is shown up to the colour table `dac`, which has changed whenever `dac_serial`
  // has, at `time_ns` (the time the picture's own motion is reckoned by); true when anything
  // shown changed.
  bool update(const std::array<RGB_color, 256>& dac, std::uint32_t dac_serial,
              std::int64_t time_ns);

  // The picture as given, and how a true-colour one takes the table's entries.
  const Picture& source() const { return *source_; }
  const std::shared_ptr<const Picture>& source_picture() const { return source_; }
  const PaletteMapping& mapping() const { return mapping_; }
  // The indexes shown: of the source's size unless show_at_most made them smaller.
  const Picture& shown() const { return use_moved_ ? moved_ : mapper_ ? mapped_ : *source_; }
  // A true-colour picture shown no larger than `width` x `height` (a window smaller than the
  // picture): its entries are taken for the picture reduced to that size, each pixel the mean
  // of the source's pixels under it, so that a change of the table costs what the shown size
  // costs; at the source's size again where that fits. An indexed picture keeps its indexes.
  void show_at_most(int width, int height);
  // The colours the indexes are shown in.
  const std::array<RGB_color, 256>& colours() const { return colours_; }
  // The next time after `time_ns` at which what is shown changes by itself, though the table
  // does not; the largest time there is when nothing moves.
  std::int64_t next_change_ns(std::int64_t time_ns) const;
  // Whether the colours shown are those of the table whose serial is `dac_serial`; and when what
  // is shown next changes by itself after the time of the last update. A host shows the picture
  // again when either says so.
  bool shows_table(std::uint32_t dac_serial) const { return ever_ && dac_serial == dac_serial_; }
  std::int64_t next_change_ns() const { return next_change_ns(shown_ns_); }
  // A true-colour picture mapped once follows the table, as one mapped live does, until the
  // program's start is done: keep_entries, which a host calls at the user's first press or key,
  // maps it from `m`'s table as it stands then and keeps those entries. map_again
  // maps it from the table of the next update and keeps those (a key in the picture window).
  // Nothing for any other picture.
  void keep_entries(const Machine& m);
  void map_again();

  // A few words on how the picture is shown, for a title: how a true-colour picture takes the
  // entries, how many ranges turn; empty for the plain way.
  std::string mode() const;

  // The colour cycling: the picture's ranges (those its file keeps and those --cycle added)
  // turn by the time given to update, from time 0, blended between steps when asked. Stopping
  // holds the colours as they stand; starting again goes on from there, so the time stopped is
  // left out of the motion.
  void set_cycle_blend(bool blend) { blend_ = own_blend_ = blend; }
  void set_cycling(bool on, std::int64_t time_ns);
  bool cycling() const { return !stopped_at_ns_; }
  // How many of the ranges move (are on, with a rate, over two entries or more).
  int moving_ranges() const;
  // The ranges turned now: the picture's own until the program tells its own (Machine::cycling),
  // then the program's, with its blend. An indexed picture's pixels show the entries the program
  // moved them to (Machine::picture_moves), so that a reordered table shows it as it looked.
  // follow_program takes what `m` holds now, at once for the next update; shows_program says
  // whether what was taken is what `m` holds.
  const std::vector<CycleRange>& ranges() const { return ranges_; }
  void follow_program(const Machine& m);
  bool shows_program(const Machine& m) const {
    return cycling_serial_ ? *cycling_serial_ == m.cycling_serial
                           : !m.cycling.told && !m.picture_moves.moved();
  }

 private:
  std::shared_ptr<const Picture> source_;
  std::array<RGB_color, 256> colours_{};
  std::uint32_t dac_serial_ = 0;
  bool ever_ = false;
  std::int64_t shown_ns_ = 0;  // the time of the last update
  // The indexes' side: a true-colour picture's mapping, and the picture of the indexes it
  // gives, brought up to a table by map_to (true when any index changed).
  bool map_to(const std::array<RGB_color, 256>& dac);
  void map_size(int width, int height);
  PaletteMapping mapping_;
  bool remap_ = false;  // the size mapped changed: the next update maps whatever the table
  std::unique_ptr<PaletteMapper> mapper_;
  Picture mapped_;
  // The colours' side: the table as the machine last had it, and the motion's clock.
  std::int64_t cycle_ns(std::int64_t time_ns) const;
  std::array<RGB_color, 256> dac_{};
  bool blend_ = false;
  bool own_blend_ = false;  // the blend asked for the picture's own ranges
  std::vector<CycleRange> ranges_;
  std::optional<std::uint32_t> cycling_serial_;  // the machine's cycling taken, once it told any
  bool ranges_changed_ = false;                  // the next update shows them whatever else
  // Where the program moved the entries, as it last told, and as it was when the indexes were
  // taken (an indexed picture's at the start; a picture mapped once, when it was mapped); the
  // indexes shown so moved, where they moved at all (never for a picture mapped live).
  void move_indexes();
  EntryMoves moves_;
  EntryMoves moves_at_map_;
  Picture moved_;
  bool use_moved_ = false;
  // A picture mapped once: the table it took its entries from, kept while the shown size changes.
  std::optional<std::array<RGB_color, 256>> bound_;
  bool keeping_ = false;  // the entries are kept
  bool maps_live() const { return mapping_.when == PictureMap::live || !keeping_; }
  std::optional<std::int64_t> stopped_at_ns_;  // set while the cycling is stopped
  std::int64_t stopped_for_ns_ = 0;            // the time it was stopped before
};

}  // namespace vga
