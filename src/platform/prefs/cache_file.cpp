/*
 * Keeps one payload of bytes in a file, stamped with a version, and gives it back only when the
 * file proves whole and of the version asked for. Writing puts head, version and payload into a
 * temporary file beside the target and then renames it into place. Reading checks size, magic,
 * lengths, version and checksum in that order, and a mismatch yields nothing, just as a missing
 * file does, so the caller has to be able to make the data again.
 */
#include "cache_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "platform/core/log.h"

namespace nb {

namespace {

constexpr char kMagic[8] = {'N', 'B', 'C', 'A', 'C', 'H', 'E', '1'};
constexpr uint64_t kMaxVersionChars = 4096;

// The head of the file: magic, version length, payload length, payload checksum; the version's
// characters and then the payload follow.
struct Head {
  char magic[8];
  // With the 32-byte head, a 5-character version and a 100-byte payload make a file of exactly 137
  // bytes; read() refuses any other length.
  uint64_t versionChars;
  uint64_t payloadBytes;
  uint64_t checksum;
};

// One read may return fewer bytes than asked, so this loops until n are in. End of file before
// that counts as failure; n of 0 succeeds without a read.
bool readAll(FileIo& io, int fd, uint8_t* to, size_t n) {
  while (n > 0) {
    const ssize_t got = io.read(fd, to, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    to += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

bool writeAll(FileIo& io, int fd, const uint8_t* from, size_t n) {
  while (n > 0) {
    const ssize_t put = io.write(fd, from, n);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write of 0 bytes sets no error of its own, so one is given here for write() to report.
      if (put == 0) errno = EIO;
      return false;
    }
    from += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

}  // namespace

// Only the address of io is kept, so it must outlive this object.
CacheFile::CacheFile(std::string path, FileIo& io) : path_(std::move(path)), io_(&io) {}

uint64_t CacheFile::checksum(std::span<const uint8_t> bytes) {
  // Multiply-and-rotate over 64-bit words, then the tail byte by byte, then a final mix: fast
  // enough for tens of megabytes at start-up, and any change of a byte changes it.
  uint64_t h = 0x9e3779b97f4a7c15ull ^ bytes.size();
  size_t i = 0;
  // 20 bytes go through as two words, then four single bytes. The memcpy lets the data start at
  // any alignment.
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t w;
    std::memcpy(&w, bytes.data() + i, 8);
    h = (h ^ (w * 0xff51afd7ed558ccdull)) * 0xc4ceb9fe1a85ec53ull;
    h = (h << 29) | (h >> 35);
  }
  for (; i < bytes.size(); ++i) h = (h ^ bytes[i]) * 0x100000001b3ull;
  h ^= h >> 33;
  h *= 0xff51afd7ed558ccdull;
  h ^= h >> 33;
  return h;
}

std::optional<CacheFile::Payload> CacheFile::read(std::string_view version) const {
  const int fd = io_->openRead(path_.c_str());
  if (fd < 0) return std::nullopt;  // not made yet
  auto refuse = [&](const char* why) -> std::optional<Payload> {
    io_->close(fd);
    Log::debugf("cache {}: {}; made again", path_, why);
    return std::nullopt;
  };
  struct stat st{};
  if (io_->fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return refuse("not a plain file");
  const auto size = static_cast<uint64_t>(st.st_size);
  if (size < sizeof(Head) || size > kMaxBytes) return refuse("of a size no cache has");
  Head head{};
  if (!readAll(*io_, fd, reinterpret_cast<uint8_t*>(&head), sizeof head)) return refuse("cannot be read");
  if (std::memcmp(head.magic, kMagic, sizeof kMagic) != 0) return refuse("not a cache file");
  // Each length is bounded before the sum is taken, and the sum must equal the real size, so the
  // allocations below never exceed the file.
  if (head.versionChars > kMaxVersionChars || head.payloadBytes > kMaxBytes ||
      sizeof(Head) + head.versionChars + head.payloadBytes != size)
    return refuse("torn (its length is not the one it was written with)");
  std::string stamped(static_cast<size_t>(head.versionChars), '\0');
  if (!readAll(*io_, fd, reinterpret_cast<uint8_t*>(stamped.data()), stamped.size())) return refuse("cannot be read");
  if (stamped != version) return refuse("of another version");
  Payload payload;
  payload.size = static_cast<size_t>(head.payloadBytes);
  payload.data = std::make_unique_for_overwrite<uint8_t[]>(payload.size);
  if (!readAll(*io_, fd, payload.data.get(), payload.size)) return refuse("cannot be read");
  io_->close(fd);
  // The descriptor is already closed here, so this failure logs for itself: refuse() would close
  // it a second time.
  if (checksum(payload.bytes()) != head.checksum) {
    Log::debugf("cache {}: corrupted (its checksum does not match); made again", path_);
    return std::nullopt;
  }
  return payload;
}

bool CacheFile::write(std::string_view version, std::span<const uint8_t> payload, std::string& error) const {
  const std::filesystem::path target(path_);
  std::error_code ec;
  // A failure here is not reported by itself; it shows when the temporary file cannot be created.
  if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), ec);
  Head head{};
  std::memcpy(head.magic, kMagic, sizeof kMagic);
  head.versionChars = version.size();
  head.payloadBytes = payload.size();
  head.checksum = checksum(payload);
  // A new name made only if nothing is there, so no other file and no link planted at the name
  // is written through.
  std::string tmp;
  int fd = -1;
  for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
    tmp = fmt::format("{}.tmp-{}-{}", path_, ::getpid(), attempt);
    fd = io_->openWrite(tmp.c_str());
    // Only a name already taken is worth another attempt; other errors would meet the next name
    // too.
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    error = fmt::format("cannot create {}: {}", tmp, std::strerror(errno));
    return false;
  }
  const bool written = writeAll(*io_, fd, reinterpret_cast<const uint8_t*>(&head), sizeof head) &&
                       writeAll(*io_, fd, reinterpret_cast<const uint8_t*>(version.data()), version.size()) &&
                       writeAll(*io_, fd, payload.data(), payload.size());
  // Saved before close(), which may overwrite errno; the message needs the error of whichever call
  // failed first.
  const int writeErrno = errno;
  const bool closed = io_->close(fd) == 0;
  if (!written || !closed) {
    error = fmt::format("cannot write {}: {}", tmp, std::strerror(written ? errno : writeErrno));
    io_->unlink(tmp.c_str());
    return false;
  }
  if (io_->rename(tmp.c_str(), path_.c_str()) != 0) {
    error = fmt::format("cannot rename {} to {}: {}", tmp, path_, std::strerror(errno));
    io_->unlink(tmp.c_str());
    return false;
  }
  return true;
}

}  // namespace nb
