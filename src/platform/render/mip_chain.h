#pragma once
// The smaller levels of a texture's mipmap chain, made on the CPU: each level is half the one
// above (rounded down, never below 1), each texel the mean of the 2x2 block above it, rounded to
// nearest. An odd side leaves out its last row or column; a side of one texel is read twice.
//
// Handing the driver ready levels spares a software renderer the blit programs that its own
// mipmap generation compiles on first use (a quarter of the window's start-up); a GPU filters the
// same way, so the picture is the same.
#include <cstdint>
#include <vector>

namespace nb {

struct MipLevel {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> texels;  // width * height * channels, rows top to bottom as given
};

// The level below one of `width` x `height` texels of `channels` bytes each (1 to 4).
MipLevel halveLevel(const uint8_t* texels, int width, int height, int channels);

// Every level below the base, down to 1x1: empty for a 1x1 base, or a size of 0 or less.
std::vector<MipLevel> mipChain(const uint8_t* texels, int width, int height, int channels);

}  // namespace nb
