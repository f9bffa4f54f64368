#pragma once
// The editor's state in one value, each member at the value a freshly loaded program has, so that
// a run started again in the same process assigns EditorState{} and starts where a new process
// would. The members keep the names the editor's functions use.
#include <cstdint>
#include <set>
#include <string>

#include "machine/cycle_range.h"
#include "machine/rgb.h"

namespace tintbench {

struct EditorState {
  // An index of 0 means no colour chosen, but still names DAC entry 0.
  std::int16_t index_A = 0;
  std::int16_t index_B = 0;
  std::int16_t channel_A = 0;  // 0 none, 1 red, 2 green, 3 blue
  std::int16_t channel_B = 0;
  RGB_color color_A = {0, 0, 0};  // working copy of DAC entry index_A
  RGB_color color_B = {0, 0, 0};
  RGB_color color_black = {0, 0, 0};
  RGB_color color_white = {0, 0, 0};
  // Markers A and B (a white tag with its letter in colour 0 over a point aiming down), then
  // their save-under buffers, empty until a marker is first drawn.
  std::uint8_t Arrows[4][9][5] = {{{255, 255, 255, 255, 255},
                                   {255, 255, 0, 255, 255},
                                   {255, 0, 255, 0, 255},
                                   {255, 0, 0, 0, 255},
                                   {255, 0, 255, 0, 255},
                                   {255, 0, 255, 0, 255},
                                   {255, 255, 255, 255, 255},
                                   {0, 255, 255, 255, 0},
                                   {0, 0, 255, 0, 0}},
                                  {{255, 255, 255, 255, 255},
                                   {255, 0, 0, 255, 255},
                                   {255, 0, 255, 0, 255},
                                   {255, 0, 0, 255, 255},
                                   {255, 0, 255, 0, 255},
                                   {255, 0, 0, 255, 255},
                                   {255, 255, 255, 255, 255},
                                   {0, 255, 255, 255, 0},
                                   {0, 0, 255, 0, 0}}};
  std::set<std::string> told_pictures;  // pictures whose damage has been told this run
  // The colour cycling of the user's picture as the cycle and blend commands left it; not told
  // until one of them changes it, and the picture turns its own ranges till then.
  vga::CyclingRanges cycling;
  // Where xsort, xreverse and xswap have moved the entries, for the picture's pixels to follow.
  vga::EntryMoves picture_moves;
};

extern EditorState state;
inline std::int16_t& index_A = state.index_A;
inline std::int16_t& index_B = state.index_B;
inline std::int16_t& channel_A = state.channel_A;
inline std::int16_t& channel_B = state.channel_B;
inline RGB_color& color_A = state.color_A;
inline RGB_color& color_B = state.color_B;
inline RGB_color& color_black = state.color_black;
inline RGB_color& color_white = state.color_white;
inline auto& Arrows = state.Arrows;
inline std::set<std::string>& told_pictures = state.told_pictures;
inline vga::CyclingRanges& cycling = state.cycling;
inline vga::EntryMoves& picture_moves = state.picture_moves;

}  // namespace tintbench
