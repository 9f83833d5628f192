// Text layout pieces that need no window: UTF-8 decoding and the baked DejaVu atlases.
#include "platform/desktop/painter.h"

#include <gtest/gtest.h>

#include <string>

namespace nb {
namespace {

TEST(Painter, DecodesUtf8AndReplacesBrokenSequences) {
  struct Case {
    std::string in;
    std::vector<uint32_t> out;
  } cases[] = {
      {"Az", {'A', 'z'}},
      {"\xC3\xA9", {0xE9}},                   // é
      {"\xE2\x82\xAC!", {0x20AC, '!'}},       // €
      {"\xF0\x9F\x8F\x8D", {0x1F3CD}},        // four bytes
      {"\x80x", {0xFFFD, 'x'}},               // a stray continuation byte
      {"\xC3", {0xFFFD}},                     // cut short at the end
      {"\xE2\x82x", {0xFFFD, 'x'}},           // cut short before a plain byte
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got;
    for (size_t i = 0; i < c.in.size();) got.push_back(nextCodepoint(c.in, i));
    EXPECT_EQ(got, c.out) << c.in;
  }
}

TEST(Painter, AtlasesAreBakedAtTheSizeTheyAreDrawnAt) {
  Painter p;
  ASSERT_TRUE(p.hasFonts()) << "fonts-dejavu-core is needed";
  FontAtlas* small = p.atlas(24.0f, false);
  FontAtlas* big = p.atlas(48.0f, false);
  FontAtlas* bold = p.atlas(24.0f, true);
  ASSERT_TRUE(small && big && bold);
  EXPECT_NE(small, big);
  EXPECT_NE(small, bold);
  EXPECT_EQ(p.atlas(24.2f, false), small) << "sizes round to whole pixels and are baked once";
  EXPECT_EQ(small->pixelSize(), 24);
  // Twice the size: glyphs twice as wide, not a stretched small atlas.
  EXPECT_NEAR(big->glyph('W').advance / small->glyph('W').advance, 2.0f, 0.1f);
  EXPECT_GT(small->glyph('W').advance, small->glyph('i').advance);
  EXPECT_GT(bold->glyph('n').advance, small->glyph('n').advance);
  // The signs the game's texts use are there; others fall back to '?'.
  for (uint32_t cp : {uint32_t('A'), 0xE9u, 0x2190u, 0x2192u, 0x2605u, 0x2026u}) EXPECT_TRUE(small->has(cp)) << cp;
  EXPECT_FALSE(small->has(0x4E2D));
  EXPECT_EQ(small->glyph(0x4E2D).advance, small->glyph('?').advance);
  EXPECT_LT(small->kerning('A', 'V'), 0.0f);
}

// A text being scaled asks for a new size every frame: a near atlas stands in (scaled) until a
// size has held for three frames, and old sizes are dropped past the cap.
TEST(Painter, ScaledTextDoesNotBakeEveryFrame) {
  Painter p;
  ASSERT_TRUE(p.hasFonts());
  FontAtlas* base = p.atlas(30.0f, false);
  ASSERT_TRUE(base);
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_EQ(p.atlas(32.0f, false), base) << "frame " << frame;
    EXPECT_NEAR(p.measure("MENU", 32.0f, false).x / p.measure("MENU", 30.0f, false).x, 32.0f / 30.0f, 0.01f)
        << "the stand-in is scaled to the size asked for";
    p.flush(100, 100);  // nothing queued: only the frame count moves
  }
  FontAtlas* settled = p.atlas(32.0f, false);
  ASSERT_TRUE(settled);
  EXPECT_NE(settled, base);
  EXPECT_EQ(settled->pixelSize(), 32);
  EXPECT_EQ(p.atlas(30.0f, true)->pixelSize(), 30) << "another style has no stand-in";
  for (int px = 40; px < 400; px += 12) p.atlas(static_cast<float>(px), false);
  EXPECT_LE(p.atlasCount(), 24u);
}

TEST(Painter, MeasuresLinesAndBreaks) {
  Painter p;
  ASSERT_TRUE(p.hasFonts());
  EXPECT_EQ(p.measure("", 20.0f, false), Vec2(0.0f));
  const Vec2 one = p.measure("COINS", 20.0f, false);
  const Vec2 two = p.measure("COINS\nCOINS", 20.0f, false);
  EXPECT_GT(one.x, 40.0f);
  EXPECT_FLOAT_EQ(two.x, one.x);
  EXPECT_NEAR(two.y - one.y, p.atlas(20.0f, false)->lineHeight(), 0.01f);
  EXPECT_GT(p.measure("COINS", 40.0f, false).x, one.x * 1.9f);
}

// A text scaled down with its panel (a hint growing in from nothing) shrinks with it: below the
// smallest baked size it is drawn smaller still, and under a pixel not at all.
TEST(Painter, ATextScaledTowardsNothingShrinksAndThenIsNotDrawn) {
  Painter p;
  ASSERT_TRUE(p.hasFonts());
  TextStyle st;
  st.wrap = false;
  const PixelRect box{0.0f, 0.0f, 400.0f, 40.0f};
  st.pixelSize = 8.0f;
  const Vec2 eight = p.text("TO STEER", box, st);
  st.pixelSize = 2.0f;
  const Vec2 two = p.text("TO STEER", box, st);
  EXPECT_NEAR(two.x / eight.x, 0.25f, 0.05f) << "not held at the smallest baked size";
  for (float px : {0.5f, 0.0f}) {
    st.pixelSize = px;
    EXPECT_EQ(p.text("TO STEER", box, st), Vec2(0.0f)) << px;
  }
}

}  // namespace
}  // namespace nb
