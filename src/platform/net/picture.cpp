/*
 * Turns picture bytes into RGBA textures on one worker thread. A request first has its claimed
 * size checked on the caller's thread, then waits in a queue guarded by the mutex until the worker
 * takes it. The job's done flag is the hand-over: texture and error are written before it is set
 * and must not change afterwards, because the caller reads them without a lock.
 */
#include "platform/net/picture.h"

#include <fmt/format.h>
#include <stb/stb_image.h>

#include <climits>
#include <cstring>

namespace nb {

PictureDecoder::PictureDecoder() = default;

PictureDecoder::~PictureDecoder() {
  {
    // Set under the mutex, or the worker could test the flag, miss the notify and then sleep for
    // ever, hanging the join. A picture already being decoded is finished first.
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (worker_.joinable()) worker_.join();
  // Jobs still queued end with an error, so nobody waits on them for ever.
  for (auto& job : queue_) {
    job->error_ = "cancelled";
    job->bytes_.clear();
    job->done_.store(true, std::memory_order_release);
  }
}

bool PictureDecoder::checkClaimedSize(const std::string& bytes, int& width, int& height, std::string& error) {
  width = height = 0;
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    error = "no picture data";
    return false;
  }
  // A PNG's size is read from its header here: the decoder's own check of a huge claim fails with
  // no word about the size.
  static const char kPng[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
  // 24 bytes reach through the height: 8 of signature, 4 of chunk length, 4 of chunk type, then
  // the width at 16 and the height at 20.
  if (bytes.size() >= 24 && std::memcmp(bytes.data(), kPng, 8) == 0 && bytes.compare(12, 4, "IHDR") == 0) {
    auto be32 = [&](size_t at) {
      uint32_t v = 0;
      // Most significant byte first: 00 00 02 80 gives 640. Without the unsigned cast, 80 could
      // sign-extend and fill the upper bits.
      for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
      return v;
    };
    const uint32_t w = be32(16), h = be32(20);
    // Compared unsigned, so a claim above INT_MAX cannot turn negative. 4096 x 4096 passes, 4097 x
    // 1 does not.
    if (w > static_cast<uint32_t>(kMaxSide) || h > static_cast<uint32_t>(kMaxSide) ||
        static_cast<long long>(w) * h > kMaxPixels) {
      error = fmt::format("the picture claims {} x {} pixels (at most {} a side)", w, h, kMaxSide);
      return false;
    }
  }
  int channels = 0;
  if (!stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), static_cast<int>(bytes.size()), &width,
                             &height, &channels)) {
    error = fmt::format("not a picture ({})", stbi_failure_reason() ? stbi_failure_reason() : "unknown format");
    return false;
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      static_cast<long long>(width) * height > kMaxPixels) {
    error = fmt::format("the picture claims {} x {} pixels (at most {} a side)", width, height, kMaxSide);
    return false;
  }
  return true;
}

void PictureDecoder::decodeNow(PictureJob& job) {
  int w = 0, h = 0;
  std::string error;
  // Callers can come here without going through queue(), so the caps are applied again before the
  // pixels are allocated.
  if (checkClaimedSize(job.bytes_, w, h, error)) {
    int rw = 0, rh = 0, channels = 0;
    // The final 4 asks for RGBA whatever the file holds, so the buffer is rw * rh * 4 bytes;
    // `channels` only reports the file's own count.
    stbi_uc* pixels = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(job.bytes_.data()),
                                            static_cast<int>(job.bytes_.size()), &rw, &rh, &channels, 4);
    if (!pixels) {
      error = fmt::format("the picture does not decode ({})", stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    } else if (rw != w || rh != h) {
      error = "the picture's size changed while decoding";
      stbi_image_free(pixels);
    } else {
      auto tex = std::make_shared<Texture>();
      tex->name = job.name_;
      tex->width = rw;
      tex->height = rh;
      tex->repeat = false;
      tex->pixels.assign(pixels, pixels + static_cast<size_t>(rw) * static_cast<size_t>(rh) * 4);
      stbi_image_free(pixels);
      job.texture_ = std::move(tex);
    }
  }
  job.error_ = job.texture_ ? std::string() : error;
  job.bytes_.clear();
  job.bytes_.shrink_to_fit();
  job.done_.store(true, std::memory_order_release);
}

PictureJobPtr PictureDecoder::decode(std::string bytes, std::string name) {
  World* w = World::currentOrNull();
  PictureDecoder* d = w ? w->system<PictureDecoder>() : nullptr;
  if (!d) {
    auto job = std::make_shared<PictureJob>();
    job->name_ = std::move(name);
    job->error_ = "no picture decoder in this run";
    job->done_.store(true, std::memory_order_release);
    return job;
  }
  return d->queue(std::move(bytes), std::move(name));
}

PictureJobPtr PictureDecoder::queue(std::string bytes, std::string name) {
  auto job = std::make_shared<PictureJob>();
  job->name_ = std::move(name);
  int w = 0, h = 0;
  std::string error;
  // The header is checked here already, so a refused picture is answered in the same frame.
  if (!checkClaimedSize(bytes, w, h, error)) {
    job->error_ = error;
    job->done_.store(true, std::memory_order_release);
    return job;
  }
  job->bytes_ = std::move(bytes);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(job);
    // Tested under the mutex, so two callers cannot both start a thread. The new worker waits for
    // this lock before it looks at the queue.
    if (!worker_.joinable()) worker_ = std::thread([this] { work(); });  // started on first use
  }
  wake_.notify_one();
  return job;
}

void PictureDecoder::work() {
  for (;;) {
    PictureJobPtr job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Stopping wins over a non-empty queue; the destructor ends the jobs left in it.
      if (stopping_) return;
      job = std::move(queue_.front());
      queue_.pop_front();
    }
    // A job nobody waits for any more is dropped undecoded.
    if (job.use_count() == 1) continue;
    decodeNow(*job);
  }
}

}  // namespace nb
