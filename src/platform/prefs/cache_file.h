#pragma once
// A file of made data kept in the data folder so that the next launch need not make it again
// (the sounds, the road's scenery). The file is stamped with a version, the length of what it
// holds and a checksum of it: a reader takes it only when all three agree, so a file from another
// build, one cut short by a crash or full disk, or one changed on disk reads as absent and is made
// again. It is written to a new temporary file beside it and renamed over it, so a reader never
// sees half of one.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_io.h"

namespace nb {

class CacheFile {
 public:
  // A file of at most this many bytes is read back; a larger one is not ours.
  static constexpr uint64_t kMaxBytes = 512ull << 20;

  // `io` is the file-system calls (a test's may fail any one of them).
  explicit CacheFile(std::string path, FileIo& io = FileIo::posix());

  const std::string& path() const { return path_; }

  // What a file holds (read into memory that is not cleared first: it can be tens of megabytes).
  struct Payload {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    std::span<const uint8_t> bytes() const { return {data.get(), size}; }
  };
  // What the file holds, when it is whole and of `version`; nothing when it is missing, of
  // another version, torn or corrupted (the reason is logged at debug level).
  std::optional<Payload> read(std::string_view version) const;
  // Replaces the file with `payload` under `version`, making the folder when needed. False (the
  // reason in `error`) when it cannot be written; a file that was there is left as it was.
  bool write(std::string_view version, std::span<const uint8_t> payload, std::string& error) const;

  // The checksum stamped on a payload (64 bits, over 8 bytes at a time).
  static uint64_t checksum(std::span<const uint8_t> bytes);

 private:
  std::string path_;
  FileIo* io_;
};

// Appends and takes back plain values in a cache file's payload, in the machine's byte order
// (the file is read only where it was written: a version names the build).
class CacheWriter {
 public:
  template <class T>
  void put(const T& v) {
    const auto* p = reinterpret_cast<const uint8_t*>(&v);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  template <class T>
  void putArray(std::span<const T> items) {
    put<uint64_t>(items.size());
    const auto* p = reinterpret_cast<const uint8_t*>(items.data());
    bytes.insert(bytes.end(), p, p + items.size_bytes());
  }
  void putString(std::string_view s) { putArray(std::span<const char>(s.data(), s.size())); }
  std::vector<uint8_t> bytes;
};

// Reads back what a CacheWriter wrote; once a read runs past the end every later read fails, and
// ok() says whether all of them succeeded.
class CacheReader {
 public:
  explicit CacheReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  template <class T>
  bool get(T& v) {
    if (!ok_ || bytes_.size() - at_ < sizeof(T)) return ok_ = false;
    std::copy_n(bytes_.data() + at_, sizeof(T), reinterpret_cast<uint8_t*>(&v));
    at_ += sizeof(T);
    return true;
  }
  // An array of at most `maxItems` items.
  template <class T>
  bool getArray(std::vector<T>& items, uint64_t maxItems) {
    uint64_t n = 0;
    if (!get(n) || n > maxItems || n > (bytes_.size() - at_) / sizeof(T)) return ok_ = false;
    items.resize(static_cast<size_t>(n));
    std::copy_n(bytes_.data() + at_, n * sizeof(T), reinterpret_cast<uint8_t*>(items.data()));
    at_ += static_cast<size_t>(n * sizeof(T));
    return true;
  }
  bool getString(std::string& s, uint64_t maxChars) {
    std::vector<char> c;
    if (!getArray(c, maxChars)) return false;
    s.assign(c.begin(), c.end());
    return true;
  }
  bool ok() const { return ok_; }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::span<const uint8_t> bytes_;
  size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace nb
