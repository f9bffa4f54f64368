#include "palette_ops/separate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <tuple>

#include "machine/levels.h"

namespace palette_ops {
namespace {

// How far a colour may go from its own, in six-bit levels a channel: OKLab moves by about 0.005
// to 0.02 a level, so this reaches well past the largest change worth making.
constexpr int kReach = 8;
// Nor is a colour ever changed by more than this in OKLab: past it, the palette is no longer
// the one the artist made.
constexpr float kLargestChange = 0.05f;
// How many colours an end hemmed in by a partner tries before the pair is left.
constexpr int kMostPushes = 64;

vga::Rgb8 eight_bit(RGB_color c, int top_level) {
  if (top_level != 63) return {c.red, c.green, c.blue};
  return {vga::dac_to_8bit(c.red), vga::dac_to_8bit(c.green), vga::dac_to_8bit(c.blue)};
}

RGB_color from_six_bit(int r, int g, int b, int top_level) {
  const auto level = [top_level](int six) {
    const auto v = std::uint8_t(six);
    return top_level == 63 ? v : vga::dac_to_8bit(v);
  };
  return {level(r), level(g), level(b)};
}

std::uint8_t six_bit(std::uint8_t level, int top_level) {
  return top_level == 63 ? level : vga::dac_from_8bit(level);
}

struct Candidate {
  RGB_color colour;
  vga::SeenColour seen;
  float change;  // from the entry's own colour, in normal vision
};

class Separator {
 public:
  Separator(std::span<RGB_color> colours, int top_level, int low, int high, float apart,
            const vga::Touching* touching)
      : colours_(colours),
        top_level_(top_level),
        low_(low),
        high_(high),
        apart_(apart),
        touching_(touching) {
    for (int entry = low; entry <= high; ++entry) {
      seen_.push_back(seer_(eight_bit(colours[std::size_t(entry)], top_level)));
    }
    own_ = seen_;
    own_colours_.assign(colours.begin() + low, colours.begin() + high + 1);
    candidates_.resize(own_.size());
    const auto span = std::size_t(high - low + 1);
    pair_at_.assign(span * span, kNoPair);
    for (int first = low; first <= high; ++first) {
      for (int second = first + 1; second <= high; ++second) {
        if (!counts(first, second)) continue;
        pair_at_[std::size_t((first - low) * (high - low + 1) + (second - low))] = pairs_.size();
        pairs_.push_back({first, second});
        normal_.push_back(normal(first, second));
        least_.push_back(least(first, second));
        wanted_.push_back(named(normal_.back(), least_.back()));
      }
    }
  }

  Separation run() {
    Separation done;
    std::vector<bool> given_up(pairs_.size(), false);
    while (done.moves < kMostMoves) {
      const std::optional<std::size_t> worst = worst_pair(given_up);
      if (!worst) break;
      const auto [first, second] = pairs_[*worst];
      std::optional<Candidate> move_first = best_move(first, second, false);
      std::optional<Candidate> move_second = best_move(second, first, false);
      // Where a crowd of close colours leaves no move that harms none, one that leaves the
      // entry's pairs nearer apart in all than they were.
      if (!move_first && !move_second) {
        move_first = best_move(first, second, true);
        move_second = best_move(second, first, true);
      }
      if (!move_first && !move_second) {
        if (!hemmed_in(first, second, done.moves)) given_up[*worst] = true;
        continue;
      }
      // Of the two ends, the one that changes least from its own colour moves.
      const bool second_moves =
          !move_first || (move_second && move_second->change < move_first->change);
      apply(second_moves ? second : first, second_moves ? *move_second : *move_first);
      ++done.moves;
    }
    relax();
    for (std::size_t at = 0; at < pairs_.size(); ++at) {
      if (violation(at) > 0) done.left.push_back({pairs_[at][0], pairs_[at][1], least_[at]});
    }
    std::sort(done.left.begin(), done.left.end(), [](const auto& x, const auto& y) {
      return std::tuple(x.seen, x.first, x.second) < std::tuple(y.seen, y.first, y.second);
    });
    return done;
  }

 private:
  const vga::SeenColour& seen(int entry) const { return seen_[std::size_t(entry - low_)]; }

  bool counts(int first, int second) const {
    return touching_ == nullptr || (*touching_)(first, second);
  }

  float normal(int first, int second) const {
    return vga::seen_distance(seen(first), seen(second), vga::Vision::normal);
  }

  float least(int first, int second) const {
    return vga::least_deficient_distance(seen(first), seen(second));
  }

  static float least_square(const vga::SeenColour& x, const vga::SeenColour& y) {
    float least = vga::distance2(x[1], y[1]);
    for (std::size_t vision = 2; vision < 4; ++vision) {
      least = std::min(least, vga::distance2(x[vision], y[vision]));
    }
    return least;
  }

  // Whether a pair at these distances is one the check names: told apart in normal vision or
  // the same for everyone, and closer than `apart_` under some deficiency.
  bool named(float normal, float least) const {
    return (normal >= vga::kToldApart || normal < vga::kNearDuplicate) && least < apart_;
  }

  // A pair named at the start stays wanted apart whatever its distance in normal vision becomes,
  // so that no move can pass for a fix by bringing it close for every eye.
  bool named_pair(std::size_t at, float normal, float least) const {
    return least < apart_ && (wanted_[at] || named(normal, least));
  }

  std::size_t pair_of(int x, int y) const {
    const int first = std::min(x, y), second = std::max(x, y);
    return pair_at_[std::size_t((first - low_) * (high_ - low_ + 1) + (second - low_))];
  }

  float violation(std::size_t at) const {
    return named_pair(at, normal_[at], least_[at]) ? apart_ - least_[at] : 0.0f;
  }

  std::optional<std::size_t> worst_pair(const std::vector<bool>& given_up) const {
    std::optional<std::size_t> worst;
    float most = 0;
    for (std::size_t at = 0; at < pairs_.size(); ++at) {
      if (given_up[at]) continue;
      const float v = violation(at);
      if (v > most) {
        most = v;
        worst = at;
      }
    }
    return worst;
  }

  // The colours `entry` may take, nearest its own first; worked out once an entry, since they
  // are the same each time it is tried.
  const std::vector<Candidate>& candidates(int entry) {
    std::vector<Candidate>& found = candidates_[std::size_t(entry - low_)];
    if (!found.empty()) return found;
    const vga::SeenColour& own = own_[std::size_t(entry - low_)];
    const RGB_color& was = own_colours_[std::size_t(entry - low_)];
    const int r = six_bit(was.red, top_level_), g = six_bit(was.green, top_level_),
              b = six_bit(was.blue, top_level_);
    const auto span = [](int level) {
      return std::pair(std::max(0, level - kReach), std::min(63, level + kReach));
    };
    const auto [r0, r1] = span(r);
    const auto [g0, g1] = span(g);
    const auto [b0, b1] = span(b);
    for (int cr = r0; cr <= r1; ++cr) {
      for (int cg = g0; cg <= g1; ++cg) {
        for (int cb = b0; cb <= b1; ++cb) {
          const RGB_color colour = from_six_bit(cr, cg, cb, top_level_);
          const vga::SeenColour seen = seer_(eight_bit(colour, top_level_));
          const float change = vga::seen_distance(own, seen, vga::Vision::normal);
          if (change <= kLargestChange) found.push_back({colour, seen, change});
        }
      }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Candidate& x, const Candidate& y) { return x.change < y.change; });
    return found;
  }

  // The least change of `entry` that takes it `apart_` from `other` under every deficiency and
  // leaves no other pair it is in named where it was not, or closer than it was; or, `traded`,
  // one that may bring another pair closer so long as the shortfall of all the entry's pairs
  // together is less than before.
  std::optional<Candidate> best_move(int entry, int other, bool traded) {
    const float before = traded ? shortfall(entry, seen(entry)) : 0.0f;
    for (const Candidate& c : candidates(entry)) {
      if (vga::least_deficient_distance(c.seen, seen(other)) < apart_) continue;
      if (traded) {
        if (shortfall(entry, c.seen) < before) return c;
        continue;
      }
      if (!harms(entry, other, c.seen)) return c;
    }
    return std::nullopt;
  }

  // A pair neither end can take apart alone: an end that pushes a partner on, or steps of
  // either end part of the way until one can finish. Steps that end nowhere are taken back, so
  // that no colour changes for a pair left as it was.
  bool hemmed_in(int first, int second, int& moves) {
    const std::vector<RGB_color> colours(colours_.begin() + low_, colours_.begin() + high_ + 1);
    const std::vector<vga::SeenColour> seen = seen_;
    const std::vector<float> normal = normal_, least = least_;
    const int moves_before = moves;
    while (moves < kMostMoves) {
      if (pushed_step(first, second)) {
        moves += 2;
        return true;
      }
      const std::optional<Candidate> move_first = best_move(first, second, false);
      const std::optional<Candidate> move_second = best_move(second, first, false);
      if (move_first || move_second) {
        apply(move_first ? first : second, move_first ? *move_first : *move_second);
        ++moves;
        return true;
      }
      if (!partial_step(first, second)) break;
      ++moves;
    }
    std::copy(colours.begin(), colours.end(), colours_.begin() + low_);
    seen_ = seen;
    normal_ = normal;
    least_ = least;
    moves = moves_before;
    return false;
  }

  // Where an end is hemmed in by a partner, the end takes the pair apart and pushes that one
  // partner on, if the partner can then go without harm; tried on a few of the nearest colours.
  bool pushed_step(int first, int second) {
    for (const auto& [entry, other] : {std::pair(first, second), std::pair(second, first)}) {
      int tries = 0;
      for (const Candidate& c : candidates(entry)) {
        if (tries == kMostPushes) break;
        if (vga::least_deficient_distance(c.seen, seen(other)) < apart_) continue;
        const std::optional<int> partner = only_harmed(entry, other, c.seen);
        if (!partner) continue;
        ++tries;
        const Candidate was{colours_[std::size_t(entry)], seen(entry), change(entry)};
        apply(entry, c);
        if (const std::optional<Candidate> push = best_move(*partner, entry, false)) {
          apply(*partner, *push);
          return true;
        }
        apply(entry, was);
      }
    }
    return false;
  }

  // The one partner whose pair with `entry` the colour `as` would harm, if exactly one.
  std::optional<int> only_harmed(int entry, int other, const vga::SeenColour& as) const {
    std::optional<int> harmed;
    for (int partner = low_; partner <= high_; ++partner) {
      if (partner == entry || partner == other || !counts(entry, partner)) continue;
      if (!harms_pair(entry, partner, as)) continue;
      if (harmed) return std::nullopt;
      harmed = partner;
    }
    return harmed;
  }

  // Takes the pair part of the way apart by the end that gains most; false when neither can.
  bool partial_step(int first, int second) {
    const std::optional<Candidate> move_first = partial_move(first, second);
    const std::optional<Candidate> move_second = partial_move(second, first);
    if (!move_first && !move_second) return false;
    const auto gain = [this](int entry, int other, const std::optional<Candidate>& c) {
      return c ? vga::least_deficient_distance(c->seen, seen(other)) - least(entry, other) : 0.0f;
    };
    const bool second_moves = gain(second, first, move_second) > gain(first, second, move_first);
    apply(second_moves ? second : first, second_moves ? *move_second : *move_first);
    return true;
  }

  // Moves made early are often more than the end needs once later moves have taken partners
  // away: each moved entry, largest change first, goes back to the colour nearest its own that
  // keeps every pair it is in as far apart as the check asks, or no nearer than it is.
  void relax() {
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<int> moved;
      for (int entry = low_; entry <= high_; ++entry) {
        if (change(entry) > 0) moved.push_back(entry);
      }
      std::stable_sort(moved.begin(), moved.end(),
                       [this](int x, int y) { return change(x) > change(y); });
      bool any = false;
      for (const int entry : moved) {
        const float now = change(entry);
        for (const Candidate& c : candidates(entry)) {
          if (c.change >= now) break;
          if (keeps(entry, c.seen)) {
            apply(entry, c);
            any = true;
            break;
          }
        }
      }
      if (!any) break;
    }
  }

  float change(int entry) const {
    return vga::seen_distance(own_[std::size_t(entry - low_)], seen(entry), vga::Vision::normal);
  }

  // Whether `entry`, were it `as`, would leave each of its pairs met where it is met now, and
  // none that falls short nearer than it is.
  bool keeps(int entry, const vga::SeenColour& as) const {
    for (int partner = low_; partner <= high_; ++partner) {
      if (partner == entry || !counts(entry, partner)) continue;
      if (least_square(as, seen(partner)) >= apart_ * apart_) continue;
      const std::size_t at = pair_of(entry, partner);
      const float normal_as = vga::seen_distance(as, seen(partner), vga::Vision::normal);
      const float least_as = vga::least_deficient_distance(as, seen(partner));
      if (!named_pair(at, normal_as, least_as)) continue;
      if (violation(at) == 0 || least_as < least_[at]) return false;
    }
    return true;
  }

  // Whether `entry`, were it `as`, would leave its pair with `partner` named where it was not,
  // or nearer than it was.
  bool harms_pair(int entry, int partner, const vga::SeenColour& as) const {
    // Most partners are far from the colour tried: they can be neither named nor worse.
    if (least_square(as, seen(partner)) >= apart_ * apart_) return false;
    const std::size_t at = pair_of(entry, partner);
    const float normal_after = vga::seen_distance(as, seen(partner), vga::Vision::normal);
    const float least_after = vga::least_deficient_distance(as, seen(partner));
    if (!named_pair(at, normal_after, least_after)) return false;
    return !named_pair(at, normal_[at], least_[at]) || least_after < least_[at];
  }

  // Whether `entry`, were it `as`, would harm a pair it is in other than the one with `other`.
  bool harms(int entry, int other, const vga::SeenColour& as) const {
    for (int partner = low_; partner <= high_; ++partner) {
      if (partner == entry || partner == other || !counts(entry, partner)) continue;
      if (harms_pair(entry, partner, as)) return true;
    }
    return false;
  }

  // Where neither end of a pair can take it apart alone, the harmless colour of `entry` that
  // takes it furthest from `other`, so that the other end may finish the work.
  std::optional<Candidate> partial_move(int entry, int other) {
    const float now = least(entry, other);
    std::optional<Candidate> best;
    float furthest = now;
    for (const Candidate& c : candidates(entry)) {
      const float apart = vga::least_deficient_distance(c.seen, seen(other));
      if (apart <= furthest || harms(entry, other, c.seen)) continue;
      furthest = apart;
      best = c;
    }
    return best;
  }

  // How far short of `apart_` all the named pairs of `entry` fall together, were it `as`.
  float shortfall(int entry, const vga::SeenColour& as) const {
    float total = 0;
    for (int partner = low_; partner <= high_; ++partner) {
      if (partner == entry || !counts(entry, partner)) continue;
      if (least_square(as, seen(partner)) >= apart_ * apart_) continue;
      const float normal_as = vga::seen_distance(as, seen(partner), vga::Vision::normal);
      const float least_as = vga::least_deficient_distance(as, seen(partner));
      if (named_pair(pair_of(entry, partner), normal_as, least_as)) total += apart_ - least_as;
    }
    return total;
  }

  void apply(int entry, const Candidate& c) {
    colours_[std::size_t(entry)] = c.colour;
    seen_[std::size_t(entry - low_)] = c.seen;
    for (std::size_t at = 0; at < pairs_.size(); ++at) {
      if (pairs_[at][0] == entry || pairs_[at][1] == entry) {
        normal_[at] = normal(pairs_[at][0], pairs_[at][1]);
        least_[at] = least(pairs_[at][0], pairs_[at][1]);
      }
    }
  }

  std::span<RGB_color> colours_;
  int top_level_;
  int low_;
  int high_;
  float apart_;
  const vga::Touching* touching_;
  vga::Seer seer_;
  std::vector<vga::SeenColour> seen_;  // entries low_..high_ as they are now
  std::vector<vga::SeenColour> own_;   // and as they were
  std::vector<RGB_color> own_colours_;
  std::vector<std::vector<Candidate>> candidates_;  // by entry, once tried
  std::vector<std::array<int, 2>> pairs_;           // the pairs that count
  std::vector<float> normal_;                       // each pair's distances now
  std::vector<float> least_;
  std::vector<bool> wanted_;  // each pair named at the start
  static constexpr std::size_t kNoPair = ~std::size_t(0);
  std::vector<std::size_t> pair_at_;  // by first and second entry, from low_
};

}  // namespace

Separation separate(std::span<RGB_color> colours, int top_level, int low, int high, float apart,
                    const vga::Touching* touching) {
  return Separator(colours, top_level, low, high, apart, touching).run();
}

}  // namespace palette_ops
