// True-colour pictures in a table's entries: the nearest entry against a plain search over
// every entry, as the table changes a few entries or all at once; dithers that keep the mean
// colour of a flat area; palettes made for a picture; the picture as the hosts show it.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "colour/colour_space.h"
#include "colour/palette_map.h"
#include "colour/quantise.h"
#include "files/text_words.h"
#include "formats/picture.h"
#include "pictures/picture_show.h"
#include "tests/kit_test.h"

namespace {

using Table = std::vector<vga::Rgb8>;

// The plain search: every entry of the range measured, the first of the nearest kept.
std::vector<std::uint8_t> brute_force(const std::vector<std::uint8_t>& rgb, const Table& table,
                                      int first, int last) {
  std::vector<std::uint8_t> out;
  for (std::size_t i = 0; i < rgb.size(); i += 3) {
    const vga::Oklab p = vga::oklab_from_srgb8(rgb[i], rgb[i + 1], rgb[i + 2]);
    int best = first;
    float best_d = INFINITY;
    for (int e = first; e <= last; ++e) {
      const vga::Rgb8& c = table[std::size_t(e)];
      const float d = vga::distance2(p, vga::oklab_from_srgb8(c[0], c[1], c[2]));
      if (d < best_d) {
        best_d = d;
        best = e;
      }
    }
    out.push_back(std::uint8_t(best));
  }
  return out;
}

vga::Rgb8 random_colour(std::mt19937& random) {
  return {std::uint8_t(random() & 0xFF), std::uint8_t(random() & 0xFF),
          std::uint8_t(random() & 0xFF)};
}

// A table of random colours, some of them repeated (as a table of many blacks is).
Table random_table(std::mt19937& random, std::size_t size) {
  Table table(size);
  for (auto& c : table) c = random_colour(random);
  for (std::size_t i = 0; i < size / 8; ++i) table[random() % size] = table[random() % size];
  return table;
}

// Pixels of random colours, and runs of near colours as a photograph has.
std::vector<std::uint8_t> random_picture(std::mt19937& random, std::size_t pixels) {
  std::vector<std::uint8_t> rgb;
  vga::Rgb8 c = random_colour(random);
  for (std::size_t i = 0; i < pixels; ++i) {
    if (random() % 4 == 0) c = random_colour(random);
    for (auto& v : c) v = std::uint8_t(std::clamp(int(v) + int(random() % 5) - 2, 0, 255));
    rgb.insert(rgb.end(), c.begin(), c.end());
  }
  return rgb;
}

TEST(PaletteMap, NearestAsAPlainSearchFindsItAsTheTableChanges) {
  struct Case {
    const char* what;
    std::size_t table_size;
    int first, last;
    int w = 61, h = 37;
  };
  const Case cases[] = {
      {"all 256", 256, 0, 255},
      {"16-31", 256, 16, 31},
      {"one entry", 256, 7, 7},
      {"a table of 5", 5, 0, 255},
      // Past the size where the picture's colours are found another way.
      {"all 256 of a larger picture", 256, 0, 255, 128, 80},
  };
  std::mt19937 random(11);
  for (const Case& c : cases) {
    const int w = c.w, h = c.h;
    const auto rgb = random_picture(random, std::size_t(w) * h);
    vga::PaletteMapper mapper(rgb, w, h, {c.first, c.last, vga::Dither::none});
    const int last = std::min(c.last, int(c.table_size) - 1);
    Table table = random_table(random, c.table_size);
    std::vector<std::uint8_t> indexes(std::size_t(w) * h);
    ASSERT_TRUE(mapper.map(table, indexes));
    EXPECT_EQ(indexes, brute_force(rgb, table, c.first, last)) << c.what << ", the first table";
    EXPECT_FALSE(mapper.map(table, indexes)) << c.what << ": the same table changes nothing";
    // One entry at a time, a few at once, then every one: each a colour of its own, the colour
    // of another entry, or the colour of a pixel exactly.
    for (int round = 0; round < 40; ++round) {
      const int changes = round < 30 ? 1 + round % 3 : 40;
      for (int k = 0; k < changes; ++k) {
        const std::size_t e = std::size_t(c.first) + random() % std::size_t(last - c.first + 1);
        switch (random() % 3) {
          case 0:
            table[e] = random_colour(random);
            break;
          case 1:
            table[e] = table[random() % table.size()];
            break;
          default: {
            const std::size_t p = 3 * (random() % (rgb.size() / 3));
            table[e] = {rgb[p], rgb[p + 1], rgb[p + 2]};
          }
        }
      }
      mapper.map(table, indexes);
      ASSERT_EQ(indexes, brute_force(rgb, table, c.first, last)) << c.what << ", round " << round;
    }
  }
}

double linear_mean(const std::vector<std::uint8_t>& indexes, const Table& table, int channel) {
  double sum = 0;
  for (const std::uint8_t i : indexes)
    sum += vga::linear_of_level()[table[i][std::size_t(channel)]];
  return sum / double(indexes.size());
}

double lightness_mean(const std::vector<std::uint8_t>& indexes, const Table& table) {
  double sum = 0;
  for (const std::uint8_t i : indexes) {
    sum += vga::oklab_from_srgb8(table[i][0], table[i][1], table[i][2]).l;
  }
  return sum / double(indexes.size());
}

// A flat area between the entries dithers to about its own colour: diffusion keeps its mean
// light (linear light, each channel) to 0.01, ordered its mean lightness (OKLab) to 0.03, and
// on a ramp of greys nearer than without dither.
TEST(PaletteMap, DitheringKeepsTheMeanColourOfAFlatArea) {
  Table greys;  // sixteen greys, even in lightness as a ramp in a palette is
  for (int i = 0; i < 16; ++i) {
    const float l = float(i) / 15;
    const vga::Rgb01 lin = vga::linear_from_oklab({l, 0, 0});
    const auto level = [](float v) {
      return std::uint8_t(std::lround(std::clamp(vga::srgb_from_linear(v), 0.0f, 1.0f) * 255));
    };
    greys.push_back({level(lin.r), level(lin.g), level(lin.b)});
  }
  const Table colours = {{0, 0, 0},   {255, 255, 255}, {255, 0, 0},   {0, 255, 0},
                         {0, 0, 255}, {255, 255, 0},   {0, 255, 255}, {255, 0, 255}};
  struct Case {
    const char* what;
    const Table* table;
    vga::Rgb8 flat;
  };
  const Case cases[] = {
      {"grey between greys", &greys, {100, 100, 100}},
      {"light grey between greys", &greys, {201, 201, 201}},
      {"orange among eight", &colours, {230, 140, 40}},
      {"dark teal among eight", &colours, {30, 90, 100}},
  };
  const int side = 64;
  for (const Case& c : cases) {
    std::vector<std::uint8_t> rgb;
    for (int i = 0; i < side * side; ++i) rgb.insert(rgb.end(), c.flat.begin(), c.flat.end());
    std::vector<std::uint8_t> plain(side * side), diffused(side * side), ordered(side * side);
    vga::PaletteMapper(rgb, side, side, {0, 255, vga::Dither::none}).map(*c.table, plain);
    vga::PaletteMapper(rgb, side, side, {0, 255, vga::Dither::diffusion}).map(*c.table, diffused);
    vga::PaletteMapper(rgb, side, side, {0, 255, vga::Dither::ordered}).map(*c.table, ordered);
    for (int k = 0; k < 3; ++k) {
      const double want = vga::linear_of_level()[c.flat[std::size_t(k)]];
      EXPECT_NEAR(linear_mean(diffused, *c.table, k), want, 0.01) << c.what << ", channel " << k;
    }
    const double want_l = vga::oklab_from_srgb8(c.flat[0], c.flat[1], c.flat[2]).l;
    const double plain_miss = std::abs(lightness_mean(plain, *c.table) - want_l);
    const double ordered_miss = std::abs(lightness_mean(ordered, *c.table) - want_l);
    EXPECT_LT(ordered_miss, 0.03) << c.what << ", plain " << plain_miss;
    if (c.table == &greys) {
      EXPECT_LT(ordered_miss, plain_miss) << c.what << ": nearer than no dither";
    }
    // Both dithers use more than one entry where the flat colour is no entry's.
    EXPECT_GT(std::set<std::uint8_t>(diffused.begin(), diffused.end()).size(), 1u) << c.what;
    EXPECT_GT(std::set<std::uint8_t>(ordered.begin(), ordered.end()).size(), 1u) << c.what;
  }
}

TEST(PaletteMap, OptionsAndWords) {
  EXPECT_EQ(vga::entry_range_named("16-31"), (std::array<int, 2>{16, 31}));
  EXPECT_EQ(vga::entry_range_named("7"), (std::array<int, 2>{7, 7}));
  for (const char* bad : {"", "-", "31-16", "0-256", "a-b", "1-", "-5", "3-4-5"}) {
    EXPECT_FALSE(vga::entry_range_named(bad)) << bad;
  }
  EXPECT_EQ(vga::dither_named("ordered"), vga::Dither::ordered);
  EXPECT_FALSE(vga::dither_named("floyd"));
  EXPECT_EQ(vga::mapping_words({}), "nearest of all 256");
  EXPECT_EQ(vga::mapping_words({16, 31, vga::Dither::ordered}), "nearest of 16-31, ordered dither");
  EXPECT_EQ(vga::mapping_words({5, 5, vga::Dither::diffusion}), "nearest of 5, diffusion dither");
}

TEST(Quantise, APictureOfNColoursGetsThoseN) {
  const Table own = {{0, 0, 0},      {255, 255, 255}, {12, 200, 7}, {200, 12, 7},
                     {100, 100, 99}, {100, 100, 100}, {1, 2, 3}};
  std::mt19937 random(5);
  std::vector<std::uint8_t> rgb;
  // A small picture's colours are sorted one way, a large one's by their digits.
  for (const int pixels : {1000, 5000}) {
    rgb.clear();
    for (int i = 0; i < pixels; ++i) {
      const vga::Rgb8& c = own[random() % own.size()];
      rgb.insert(rgb.end(), c.begin(), c.end());
    }
    for (const int n : {7, 8, 256}) {
      Table got = vga::quantise(rgb, n);
      std::sort(got.begin(), got.end());
      Table want = own;
      std::sort(want.begin(), want.end());
      EXPECT_EQ(got, want) << pixels << " pixels, " << n;
    }
  }
  // Fewer than it has: as many as asked, each one of the picture's (a box of one colour), or
  // between them.
  EXPECT_EQ(vga::quantise(rgb, 3).size(), 3u);
  // Of a picture of two colours in two, darkest first.
  const std::vector<std::uint8_t> two = {250, 250, 250, 5, 5, 5, 250, 250, 250};
  EXPECT_EQ(vga::quantise(two, 2), (Table{{5, 5, 5}, {250, 250, 250}}));
}

// A quantised palette of a picture of smooth gradients is near it: each pixel's nearest of the
// 16 within a small OKLab distance.
TEST(Quantise, APaletteOfAGradientIsNearEveryPixel) {
  std::vector<std::uint8_t> rgb;
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      rgb.insert(rgb.end(), {std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t(128)});
    }
  }
  const Table palette = vga::quantise(rgb, 16);
  ASSERT_EQ(palette.size(), 16u);
  const auto nearest = brute_force(rgb, palette, 0, 15);
  double sum = 0;
  for (std::size_t i = 0; i < nearest.size(); ++i) {
    const vga::Rgb8& c = palette[nearest[i]];
    sum +=
        std::sqrt(vga::distance2(vga::oklab_from_srgb8(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]),
                                 vga::oklab_from_srgb8(c[0], c[1], c[2])));
  }
  EXPECT_LT(sum / double(nearest.size()), 0.05);
}

TEST(PictureShow, MappedLiveATrueColourPictureShowsTheNearestEntriesAsTheTableChanges) {
  // 2 x 2: near red, near black, light lavender, dark blue.
  auto picture = std::make_shared<vga::Picture>();
  picture->name = "p.png";
  picture->width = 2;
  picture->height = 2;
  picture->rgb = {250, 10, 10, 20, 20, 20, 200, 200, 255, 10, 10, 120};
  std::array<RGB_color, 256> dac{};
  dac[1] = {63, 63, 63};
  dac[2] = {63, 0, 0};
  dac[3] = {0, 0, 63};
  vga::PictureShow show(picture, {0, 3, vga::Dither::none, vga::PictureMap::live});
  EXPECT_EQ(show.mode(), "true colour, nearest of 0-3, mapped live");
  EXPECT_TRUE(show.update(dac, 1, 0));
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 0, 1, 3}));
  EXPECT_EQ(show.shown().at(1, 1), 3);  // what the eyedropper picks there
  dac[3] = {63, 0, 0};                  // the blue entry red too: the dark blue is nearer black now
  EXPECT_TRUE(show.update(dac, 2, 0));
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 0, 1, 0}));
  // An indexed picture shows its own indexes, as it always did.
  vga::PictureShow indexed(std::make_shared<vga::Picture>(vga::Picture{"i", 2, 1, {9, 4}, {}}));
  EXPECT_EQ(indexed.mode(), "");
  indexed.update(dac, 1, 0);
  EXPECT_EQ(indexed.shown().pixels, (std::vector<std::uint8_t>{9, 4}));
}

// Mapped once (the default), the picture follows the table until the user's first press or key,
// then keeps the entries of that moment: an edit recolours its pixels; M maps it again
// from the table as it is; a reorder the program tells moves its pixels with their colours,
// counted from the table it was mapped from.
TEST(PictureShow, MappedOnceATrueColourPictureKeepsItsEntriesUntilMappedAgain) {
  // The four pixels of the test above: near red, near black, light lavender, dark blue.
  auto picture = std::make_shared<vga::Picture>();
  picture->name = "p.png";
  picture->width = 2;
  picture->height = 2;
  picture->rgb = {250, 10, 10, 20, 20, 20, 200, 200, 255, 10, 10, 120};
  const auto m = std::make_unique<vga::Machine>();
  m->dac[1] = {63, 63, 63};
  m->dac[2] = {63, 0, 0};
  m->dac[3] = {0, 0, 63};
  vga::PictureShow show(picture, {0, 3, vga::Dither::none});
  EXPECT_EQ(show.mode(), "true colour, nearest of 0-3, mapped once");
  show.follow_program(*m);
  m->dac[3] = {63, 0, 0};  // the program still setting its colours: the picture follows them
  EXPECT_TRUE(show.update(m->dac, 1, 0));
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 0, 1, 0}));
  m->dac[3] = {0, 0, 63};
  show.keep_entries(*m);  // the user's first key: the table as it stands is kept
  EXPECT_TRUE(show.update(m->dac, 2, 0));
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 0, 1, 3}));
  m->dac[3] = {0, 63, 0};  // the blue entry made green: the dark blue pixel turns green
  EXPECT_TRUE(show.update(m->dac, 3, 0));
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 0, 1, 3}));
  EXPECT_EQ(show.colours()[3], (RGB_color{0, 63, 0}));
  // Entries 0 and 3 swapped, as xswap tells it: the pixels follow their colours.
  m->picture_moves.to[0] = 3;
  m->picture_moves.to[3] = 0;
  ++m->cycling_serial;
  EXPECT_FALSE(show.shows_program(*m));
  show.follow_program(*m);
  EXPECT_TRUE(show.update(m->dac, 3, 0));
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 3, 1, 0}));
  // Mapped again: the nearest of the table as it is now (entry 0 green, 3 black), no moves.
  std::swap(m->dac[0], m->dac[3]);
  show.map_again();
  EXPECT_TRUE(show.update(m->dac, 5, 0));
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 3, 1, 3}));
  // Shown smaller and back, it maps the table it was mapped from, not the one of the moment.
  m->dac[2] = {0, 0, 0};
  show.show_at_most(1, 1);
  show.update(m->dac, 6, 0);
  show.show_at_most(2, 2);
  show.update(m->dac, 6, 0);
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{2, 3, 1, 3}));
}

// Shown smaller than it is, a true-colour picture takes its entries for the mean of the pixels
// under each shown pixel: 3 x 1 shown 2 x 1 is the first pixel and the mean of the other two.
// Pure reds lie on one line in OKLab, at distances in proportion to the cube root of linear
// light, so the nearest of black, red 255 and red 150 (six-bit 37) is worked out by hand: 250
// and 30 are nearest red and black, their mean 140 nearest 150.
TEST(PictureShow, ShownSmallerATrueColourPictureMapsTheMeanUnderEachPixel) {
  auto picture = std::make_shared<vga::Picture>();
  picture->name = "reds.png";
  picture->width = 3;
  picture->height = 1;
  picture->rgb = {0, 0, 0, 250, 0, 0, 30, 0, 0};
  std::array<RGB_color, 256> dac{};
  dac[1] = {63, 0, 0};
  dac[2] = {37, 0, 0};
  vga::PictureShow show(picture, {0, 2, vga::Dither::none});
  show.update(dac, 1, 0);
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{0, 1, 0}));
  show.show_at_most(2, 5);              // no taller than it is
  EXPECT_TRUE(show.update(dac, 1, 0));  // mapped again, though the table is the same
  EXPECT_EQ(show.shown().width, 2);
  EXPECT_EQ(show.shown().height, 1);
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{0, 2}));
  show.show_at_most(640, 480);  // room for all of it: its own pixels again
  show.update(dac, 1, 0);
  EXPECT_EQ(show.shown().pixels, (std::vector<std::uint8_t>{0, 1, 0}));
  EXPECT_EQ(show.source().width, 3);
}

// A program that puts four colours in the table and lets the script run.
int four_colours(int, char**) {
  vga::Machine& m = vga::machine();
  m.set_dac(0, {0, 0, 0});
  m.set_dac(1, {63, 63, 63});
  m.set_dac(2, {63, 0, 0});
  m.set_dac(3, {0, 0, 63});
  m.host->delay(1'000'000'000);
  return 0;
}

TEST(PictureCommand, WritesATrueColourPictureInTheTablesNearestEntries) {
  kit_test::ScratchDir dir;
  auto picture = std::make_shared<vga::Picture>();
  picture->name = "p.png";
  picture->width = 4;
  picture->height = 1;
  picture->rgb = {250, 10, 10, 20, 20, 20, 200, 200, 255, 10, 10, 120};
  // Worked by hand in OKLab: red, black, white, blue among 0-3; among 1-3 the near black is
  // nearest the blue (0.42 away, the red 0.53).
  const struct {
    vga::PaletteMapping mapping;
    std::vector<std::uint8_t> want;
  } cases[] = {
      {{0, 3, vga::Dither::none}, {255, 0, 0, 0, 0, 0, 255, 255, 255, 0, 0, 255}},
      {{1, 3, vga::Dither::none}, {255, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 255}},
  };
  for (const auto& c : cases) {
    kit_test::Headless h("picture out.png\n", picture, c.mapping);
    ASSERT_EQ(h.run(&four_colours), 0);
    const kit_test::Png png = kit_test::read_png("out.png");
    EXPECT_EQ(png.rgb, c.want) << vga::mapping_words(c.mapping);
  }
}

}  // namespace
