/*
 * Keeps a bounded history of requested sounds in a ring and chooses which backend receives them.
 * play() numbers each voice, stores its record, and updates the counts and the list of loops;
 * stop() and setVolume() later find the record by that number. Counts and loops live outside the
 * ring, so they outlast overwritten records.
 */
#include "audio_backend.h"

#include <algorithm>

namespace nb {

namespace {
AudioBackend* g_backend = nullptr;
}  // namespace

// At least one record is kept, since play() takes a remainder by keep_.
RecordingAudioBackend::RecordingAudioBackend(size_t keep) : keep_(keep > 0 ? keep : 1) {
  ring_.reserve(std::min<size_t>(keep_, 4096));
  loops_.reserve(8);
}

VoiceId RecordingAudioBackend::play(const PlayRequest& r) {
  PlayRecord rec;
  rec.clip = r.clip;
  rec.source.assign(r.source);
  rec.volume = r.volume;
  rec.listenerVolume = r.listenerVolume;
  rec.loop = r.loop;
  rec.voice = ++lastVoice_;
  if (ring_.size() < keep_) {
    ring_.push_back(std::move(rec));
  } else {
    // Once full, the oldest record is overwritten: with room for 3, the fourth play lands in slot
    // 0 and next_ becomes 1.
    ring_[next_] = std::move(rec);
    next_ = (next_ + 1) % keep_;
  }
  auto it = counts_.find(r.clip->name);
  if (it == counts_.end())
    counts_.emplace(r.clip->name, 1);
  else
    ++it->second;
  ++total_;
  if (r.loop) loops_.push_back({lastVoice_, r.clip});
  return lastVoice_;
}

const PlayRecord* RecordingAudioBackend::newest(size_t back) const {
  if (back >= ring_.size()) return nullptr;
  const size_t n = ring_.size();
  // In a full ring the newest sits just before next_: with 3 slots and next_ at 1, (1 + 3 - 1) % 3
  // gives slot 0.
  const size_t newestIndex = ring_.size() < keep_ ? n - 1 : (next_ + n - 1) % n;
  return &ring_[(newestIndex + n - back) % n];
}

PlayRecord* RecordingAudioBackend::findVoice(VoiceId v) {
  for (size_t i = 0; i < ring_.size(); ++i) {
    const PlayRecord* r = newest(i);
    if (r->voice == v) return const_cast<PlayRecord*>(r);
    if (r->voice < v) break;  // voices only grow, newest first
  }
  return nullptr;
}

void RecordingAudioBackend::stop(VoiceId v) {
  if (v == 0) return;
  // Done apart from the record, which may already have been overwritten while the loop was
  // sounding.
  std::erase_if(loops_, [v](const Loop& l) { return l.voice == v; });
  if (PlayRecord* r = findVoice(v)) {
    // Stopping the same voice twice counts once.
    if (!r->stopped) ++stops_;
    r->stopped = true;
  }
}

void RecordingAudioBackend::setVolume(VoiceId v, float volume) {
  if (PlayRecord* r = findVoice(v)) r->volume = volume;
}

int RecordingAudioBackend::count(std::string_view clipName) const {
  auto it = counts_.find(clipName);
  return it == counts_.end() ? 0 : it->second;
}

std::vector<PlayRecord> RecordingAudioBackend::records() const {
  std::vector<PlayRecord> out;
  out.reserve(ring_.size());
  for (size_t i = ring_.size(); i-- > 0;) out.push_back(*newest(i));
  return out;
}

const PlayRecord* RecordingAudioBackend::last(std::string_view clipName) const {
  for (size_t i = 0; i < ring_.size(); ++i) {
    const PlayRecord* r = newest(i);
    if (clipName.empty() || r->clip->name == clipName) return r;
  }
  return nullptr;
}

bool RecordingAudioBackend::isLooping(std::string_view clipName) const {
  for (const auto& l : loops_)
    if (l.clip->name == clipName) return true;
  return false;
}

// lastVoice_ runs on, so an id handed out earlier can't match a record made after this.
void RecordingAudioBackend::clear() {
  ring_.clear();
  next_ = 0;
  counts_.clear();
  loops_.clear();
  total_ = 0;
  stops_ = 0;
}

RecordingAudioBackend& recordingAudioBackend() {
  static RecordingAudioBackend backend;
  return backend;
}

AudioBackend& audioBackend() { return g_backend ? *g_backend : recordingAudioBackend(); }

void setAudioBackend(AudioBackend* backend) { g_backend = backend; }

}  // namespace nb
