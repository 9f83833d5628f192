/*
 * Checks that picture bytes become a texture, or an error text when they are refused. Small PNGs
 * are built in memory, some whole and some only a header with a false size, then queued on a
 * decoder whose job is waited for without polling. A size claim over the cap is answered inside
 * the queue call, before any decoding.
 */
#include "platform/net/picture.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <chrono>
#include <thread>

using namespace nb;

namespace {

// A w x h PNG whose pixel (x, y) is (x, y, 7, 255).
std::string png(int w, int h) {
  std::vector<unsigned char> px(static_cast<size_t>(w * h * 4));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each pixel stores its own position, so a flipped or shifted picture shows up in the
      // values. Positions above 255 wrap, which is harmless where only the size is checked.
      unsigned char* p = &px[static_cast<size_t>((y * w + x) * 4)];
      p[0] = static_cast<unsigned char>(x);
      p[1] = static_cast<unsigned char>(y);
      p[2] = 7;
      p[3] = 255;
    }
  std::string out;
  stbi_write_png_to_func([](void* ctx, void* data, int n) { static_cast<std::string*>(ctx)->append(static_cast<char*>(data), static_cast<size_t>(n)); },
                         &out, w, h, 4, px.data(), w * 4);
  return out;
}

// A PNG header that claims w x h pixels (a signature and an IHDR chunk only).
std::string claimedPng(uint32_t w, uint32_t h) {
  std::string s("\x89PNG\r\n\x1a\n", 8);
  // Appends the most significant byte first: 60000 becomes 00 00 ea 60.
  auto be = [&](uint32_t v) {
    for (int i = 3; i >= 0; --i) s += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  // The chunk length counts what follows the name: 4 + 4 bytes for the sides and 5 more, 13 in
  // all.
  be(13);
  s += "IHDR";
  be(w);
  be(h);
  // The explicit length keeps the zero bytes; without it the string would end after the first two.
  s += std::string("\x08\x06\x00\x00\x00", 5);
  be(0);  // the check sum is not what the size check reads
  return s;
}

void waitFor(const PictureJobPtr& job) {
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!job->done() && std::chrono::steady_clock::now() < guard) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  ASSERT_TRUE(job->done());
}

}  // namespace

TEST(PictureDecoder, DecodesOnTheWorkerIntoATextureTopRowFirst) {
  PictureDecoder decoder;
  auto job = decoder.queue(png(5, 3), "menuAd");
  waitFor(job);
  ASSERT_TRUE(job->texture()) << job->error();
  const Texture& t = *job->texture();
  EXPECT_EQ(t.name, "menuAd");
  EXPECT_EQ(t.width, 5);
  EXPECT_EQ(t.height, 3);
  ASSERT_EQ(t.pixels.size(), 5u * 3u * 4u);
  // (2 * 5 + 4) * 4 = 56 is the last pixel of the 60 bytes. With the rows upside down its second
  // value would be 0, not 2.
  const size_t at = (2 * 5 + 4) * 4;  // x 4, y 2
  EXPECT_EQ(t.pixels[at + 0], 4);
  EXPECT_EQ(t.pixels[at + 1], 2);
  EXPECT_EQ(t.pixels[at + 2], 7);
}

TEST(PictureDecoder, RefusesBytesThatAreNoPictureOrClaimTooMuch) {
  // The cut-off picture keeps 60 bytes, more than the 33 of signature and header chunk, so its
  // size can be read and the failure comes from decoding.
  const struct {
    const char* what;
    std::string bytes;
    const char* errorPart;
  } cases[] = {
      {"an XML text", "<GameData/>", "not a picture"},
      {"nothing", "", "no picture data"},
      {"a 60,000 x 60,000 claim", claimedPng(60000, 60000), "60000 x 60000"},
      {"one pixel wider than allowed", claimedPng(PictureDecoder::kMaxSide + 1, 1), "claims"},
      {"a cut-off picture", png(8, 8).substr(0, 60), "does not decode"},
  };
  PictureDecoder decoder;
  for (const auto& c : cases) {
    auto job = decoder.queue(c.bytes, "x");
    waitFor(job);
    EXPECT_FALSE(job->texture()) << c.what;
    EXPECT_NE(job->error().find(c.errorPart), std::string::npos) << c.what << ": " << job->error();
  }
}

TEST(PictureDecoder, AClaimOverTheCapIsAnsweredWithoutTheWorker) {
  PictureDecoder decoder;
  auto job = decoder.queue(claimedPng(60000, 60000), "x");
  EXPECT_TRUE(job->done());  // refused in the same call: nothing was decoded
  int w = 0, h = 0;
  std::string error;
  // A side of exactly kMaxSide is still allowed; the refusal table covers one pixel more.
  EXPECT_TRUE(PictureDecoder::checkClaimedSize(png(PictureDecoder::kMaxSide, 2), w, h, error)) << error;
  EXPECT_EQ(w, PictureDecoder::kMaxSide);
}
