/*
 * Shrinks a texture to a single texel by repeated 2x2 averaging. mipChain() hands each finished
 * level back to halveLevel() as the source of the next, so rounding carries down the chain, and
 * the base itself is not in the result.
 */
#include "mip_chain.h"

#include <algorithm>

namespace nb {

MipLevel halveLevel(const uint8_t* texels, int width, int height, int channels) {
  MipLevel out;
  if (!texels || width <= 0 || height <= 0 || channels <= 0) return out;
  out.width = std::max(1, width / 2);
  out.height = std::max(1, height / 2);
  out.texels.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * static_cast<size_t>(channels));
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
  for (int y = 0; y < out.height; ++y) {
    // A height of 5 gives two rows, the last reading rows 2 and 3; a height of 1 clamps both to
    // row 0.
    const size_t y0 = static_cast<size_t>(std::min(2 * y, height - 1)), y1 = static_cast<size_t>(std::min(2 * y + 1, height - 1));
    for (int x = 0; x < out.width; ++x) {
      const size_t x0 = static_cast<size_t>(std::min(2 * x, width - 1)) * static_cast<size_t>(channels);
      const size_t x1 = static_cast<size_t>(std::min(2 * x + 1, width - 1)) * static_cast<size_t>(channels);
      uint8_t* d = out.texels.data() + (static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)) *
                                           static_cast<size_t>(channels);
      for (int c = 0; c < channels; ++c) {
        const unsigned sum = texels[y0 * stride + x0 + static_cast<size_t>(c)] + texels[y0 * stride + x1 + static_cast<size_t>(c)] +
                             texels[y1 * stride + x0 + static_cast<size_t>(c)] + texels[y1 * stride + x1 + static_cast<size_t>(c)];
        // Adding 2 rounds halves up: a sum of 6 gives 2, a sum of 5 gives 1. Four texels of 255
        // give 1022 / 4 = 255, so the byte cannot overflow.
        d[c] = static_cast<uint8_t>((sum + 2) / 4);
      }
    }
  }
  return out;
}

std::vector<MipLevel> mipChain(const uint8_t* texels, int width, int height, int channels) {
  std::vector<MipLevel> chain;
  if (!texels || width <= 0 || height <= 0 || channels <= 0) return chain;
  int levels = 0;
  // A 5x2 base counts 2x1 and 1x1: two levels.
  for (int w = width, h = height; w > 1 || h > 1; w = std::max(1, w / 2), h = std::max(1, h / 2)) ++levels;
  chain.reserve(static_cast<size_t>(levels));
  const uint8_t* above = texels;
  int w = width, h = height;
  while (w > 1 || h > 1) {
    chain.push_back(halveLevel(above, w, h, channels));
    // Points into the buffer the chain's last level owns, which stays put as the chain grows.
    above = chain.back().texels.data();
    w = chain.back().width;
    h = chain.back().height;
  }
  return chain;
}

}  // namespace nb
