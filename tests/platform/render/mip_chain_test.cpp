// The mipmap levels made on the CPU for the window's textures.
#include "platform/render/mip_chain.h"

#include <gtest/gtest.h>

#include <utility>

using namespace nb;

namespace {

TEST(MipChain, LevelSizesHalveDownToOneTexel) {
  struct Case {
    int w, h;
    std::vector<std::pair<int, int>> sizes;
  };
  const Case cases[] = {
      {4, 4, {{2, 2}, {1, 1}}},
      {8, 2, {{4, 1}, {2, 1}, {1, 1}}},
      {1, 4, {{1, 2}, {1, 1}}},
      {5, 3, {{2, 1}, {1, 1}}},
      {1, 1, {}},
      {0, 4, {}},
      {4, -1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    const std::vector<uint8_t> base(static_cast<size_t>(std::max(0, c.w) * std::max(0, c.h) * 4), 9);
    const std::vector<MipLevel> chain = mipChain(base.data(), c.w, c.h, 4);
    ASSERT_EQ(chain.size(), c.sizes.size());
    for (size_t i = 0; i < chain.size(); ++i) {
      EXPECT_EQ(chain[i].width, c.sizes[i].first);
      EXPECT_EQ(chain[i].height, c.sizes[i].second);
      EXPECT_EQ(chain[i].texels.size(), static_cast<size_t>(chain[i].width * chain[i].height * 4));
    }
  }
}

TEST(MipChain, EachTexelIsTheRoundedMeanOfItsBlockPerChannel) {
  // 4x2 RGBA: the left block's channels are chosen to need rounding up and down.
  const std::vector<uint8_t> base = {
      0,   10, 255, 1,  1,   11, 255, 2,  200, 0, 0, 255, 100, 0, 0, 255,  // row 0
      1,   10, 255, 2,  1,   12, 254, 2,  0,   0, 0, 255, 100, 0, 0, 255,  // row 1
  };
  const MipLevel m = halveLevel(base.data(), 4, 2, 4);
  ASSERT_EQ(m.width, 2);
  ASSERT_EQ(m.height, 1);
  // (0+1+1+1)/4 = 0.75 -> 1; (10+11+10+12)/4 = 10.75 -> 11; (255*3+254)/4 = 254.75 -> 255; (1+2+2+2)/4 = 1.75 -> 2
  const std::vector<uint8_t> want = {1, 11, 255, 2, 100, 0, 0, 255};
  EXPECT_EQ(m.texels, want);
}

TEST(MipChain, AnOddSideDropsItsLastTexelsAndASideOfOneRepeats) {
  // 3x3 single channel: the right column and bottom row are dropped by the halving, the corner
  // block is the top-left 2x2.
  const std::vector<uint8_t> base = {4, 8, 200, 12, 16, 200, 200, 200, 200};
  const MipLevel m = halveLevel(base.data(), 3, 3, 1);
  ASSERT_EQ(m.width, 1);
  ASSERT_EQ(m.height, 1);
  EXPECT_EQ(m.texels, std::vector<uint8_t>{10});
  // 1x3: one column, so each texel of the level is the mean of two rows of that column.
  const std::vector<uint8_t> column = {10, 20, 90};
  const MipLevel c = halveLevel(column.data(), 1, 3, 1);
  ASSERT_EQ(c.width, 1);
  ASSERT_EQ(c.height, 1);
  EXPECT_EQ(c.texels, std::vector<uint8_t>{15});
}

TEST(MipChain, TheLastLevelIsTheMeanOfAnEvenBase) {
  std::vector<uint8_t> base(16 * 16);
  unsigned sum = 0;
  for (size_t i = 0; i < base.size(); ++i) {
    base[i] = static_cast<uint8_t>((i * 7) % 64);
    sum += base[i];
  }
  const std::vector<MipLevel> chain = mipChain(base.data(), 16, 16, 1);
  ASSERT_EQ(chain.size(), 4u);
  const double mean = static_cast<double>(sum) / static_cast<double>(base.size());
  EXPECT_NEAR(chain.back().texels[0], mean, 2.0);  // each level rounds once
}

}  // namespace
