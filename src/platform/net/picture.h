#pragma once
// Pictures that arrive from the network (the house ad, the more-games tiles): the bytes of a PNG,
// JPEG, GIF or BMP file decoded into a texture on a worker thread, so a large picture never
// stalls a frame. The size the file claims is checked against a cap before anything is decoded.
//
//   auto job = PictureDecoder::decode(std::move(bytes), "menuAd");
//   while (!job->done()) co_await NextFrame{};
//   if (job->texture()) ...
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/core/world.h"
#include "platform/render/material.h"

namespace nb {

class PictureJob {
 public:
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Set once done when the bytes were a picture within the cap; null otherwise.
  const TexturePtr& texture() const { return texture_; }
  // One line saying why there is no texture (empty while running and on success).
  const std::string& error() const { return error_; }

 private:
  friend class PictureDecoder;
  std::string bytes_;
  std::string name_;
  TexturePtr texture_;
  std::string error_;
  std::atomic<bool> done_{false};
};
using PictureJobPtr = std::shared_ptr<PictureJob>;

class PictureDecoder : public System {
 public:
  // The largest side a picture may claim, and the most pixels it may have.
  static constexpr int kMaxSide = 4096;
  static constexpr long long kMaxPixels = 4096LL * 4096LL;

  PictureDecoder();
  ~PictureDecoder() override;
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Queues `bytes` on the current world's decoder. With no decoder in the world, or for bytes
  // that are not a picture within the cap, the job comes back already done with an error.
  static PictureJobPtr decode(std::string bytes, std::string name);
  PictureJobPtr queue(std::string bytes, std::string name);

  // The size the bytes claim; false with a reason when they are not a picture or claim too much.
  static bool checkClaimedSize(const std::string& bytes, int& width, int& height, std::string& error);
  // Decodes now, on the calling thread (the worker's step; also for tools).
  static void decodeNow(PictureJob& job);

 private:
  void work();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<PictureJobPtr> queue_;
  bool stopping_ = false;
  std::thread worker_;  // started by the first picture queued
};

}  // namespace nb
