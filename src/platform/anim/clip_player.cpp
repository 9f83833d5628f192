/*
 * Blends weighted clip states into one pose and writes it to the model's parts. A cross-fade picks
 * the target state, advance() moves the fade's weights and then each active state's time, and
 * applyPose() sums the sampled keys by weight and fills whatever is left with the rest pose. So
 * advance() has to run before applyPose() for a step to show. Adding a clip clears bound_, and the
 * next applyPose() looks the parts up again. Enabled players also keep themselves in one shared
 * list, each remembering its own slot.
 */
#include "clip_player.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"

namespace nb {

namespace {
std::vector<ClipPlayer*>& players() {
  static std::vector<ClipPlayer*> list;
  return list;
}
}  // namespace

// A clip with no length has no share to compute, so it reads 0 until finished and 1 after, which
// also avoids dividing by zero.
float ClipState::normalizedTime() const {
  const float len = length();
  if (len <= 0.0f) return finished_ ? 1.0f : 0.0f;
  return time_ / len;
}

// The shared list holds raw pointers, so a player still listed must take itself out before its
// memory goes.
ClipPlayer::~ClipPlayer() {
  if (listIndex_ != SIZE_MAX) onDisabled();
}

// ---------------------------------------------------------------- states

ClipState& ClipPlayer::addClip(ClipPtr clip, std::string stateName) {
  if (stateName.empty() && clip) stateName = clip->name;
  ClipState* s = state(stateName);
  if (!s) {
    states_.push_back(std::make_unique<ClipState>());
    s = states_.back().get();
    s->name_ = std::move(stateName);
    s->owner_ = this;
  }
  // Read before the next line moves the clip pointer away.
  s->loop = clip ? clip->loop : true;
  s->clip_ = std::move(clip);
  s->time_ = 0.0f;
  s->finished_ = false;
  bound_ = false;
  return *s;
}

ClipState* ClipPlayer::state(std::string_view name) {
  // The riders ask for the same state step after step (their ride clip, its speed, then the
  // cross-fade to it), so the state found last is tried first. A state keeps its name for life
  // and names are unique, so the one found last is the only one that name can find.
  if (found_ && found_->name_ == name) return found_;
  for (auto& s : states_)
    if (s->name_ == name) return found_ = s.get();
  return nullptr;
}

const ClipState* ClipPlayer::state(std::string_view name) const {
  return const_cast<ClipPlayer*>(this)->state(name);
}

bool ClipPlayer::setSpeed(std::string_view name, float speed) {
  ClipState* s = state(name);
  if (s) s->speed = speed;
  return s != nullptr;
}

bool ClipPlayer::setLoop(std::string_view name, bool loop) {
  ClipState* s = state(name);
  if (s) s->loop = loop;
  return s != nullptr;
}

// ---------------------------------------------------------------- playing

bool ClipPlayer::crossFade(std::string_view name, float fadeSeconds) {
  ClipState* s = state(name);
  return s && crossFade(*s, fadeSeconds);
}

bool ClipPlayer::crossFade(ClipState& state, float fadeSeconds) {
  if (state.owner_ != this) return false;
  ClipState* s = &state;
  // Callers may repeat the request every step; returning here keeps a running fade from starting
  // over and the clip from jumping to its first frame.
  if (s == target_ && s->active_ && !s->finished_) return true;
  // A state that is still fading out keeps its time, so coming back to it shows no jump.
  if (!s->active_ || s->finished_) {
    s->time_ = 0.0f;
    s->finished_ = false;
  }
  s->active_ = true;
  activeChanged_ = true;
  target_ = s;
  if (fadeSeconds <= 0.0f) {
    for (auto& st : states_) {
      st->weight_ = st.get() == s ? 1.0f : 0.0f;
      st->active_ = st.get() == s;
    }
    fading_ = false;
    return true;
  }
  // The fade starts from the weights as they stand, so one begun halfway through another goes on
  // smoothly. A state at 0.6 that is not the target is at 0.3 when half the new fade has passed.
  for (auto& st : states_) st->fadeFrom_ = st->weight_;
  fadeLength_ = fadeSeconds;
  fadeElapsed_ = 0.0f;
  fading_ = true;
  return true;
}

void ClipPlayer::stop() {
  activeChanged_ = true;
  for (auto& st : states_) {
    st->weight_ = 0.0f;
    st->active_ = false;
  }
  target_ = nullptr;
  fading_ = false;
}

bool ClipPlayer::isPlaying(std::string_view name) const {
  const ClipState* s = state(name);
  return s && s->active_ && !s->finished_;
}

bool ClipPlayer::isPlaying() const {
  for (const auto& st : states_)
    if (st->active_ && !st->finished_) return true;
  return false;
}

bool ClipPlayer::isFinished(std::string_view name) const {
  const ClipState* s = state(name);
  return s && s->finished_;
}

float ClipPlayer::normalizedTime(std::string_view name) const {
  const ClipState* s = state(name);
  return s ? s->normalizedTime() : 0.0f;
}

float ClipPlayer::weight(std::string_view name) const {
  const ClipState* s = state(name);
  return s ? s->weight_ : 0.0f;
}

void ClipPlayer::advance(float dt) {
  if (fading_) {
    fadeElapsed_ += dt;
    const float u = clamp01(fadeElapsed_ / fadeLength_);
    for (auto& st : states_) {
      const float goal = st.get() == target_ ? 1.0f : 0.0f;
      st->weight_ = st->fadeFrom_ + (goal - st->fadeFrom_) * u;
    }
    // Sets exact end weights and drops the faded-out states, which from here on neither play nor
    // add to the pose. This comes before the loop below, so they are not advanced again.
    if (u >= 1.0f) {
      fading_ = false;
      activeChanged_ = true;
      for (auto& st : states_) {
        const bool isTarget = st.get() == target_;
        st->weight_ = isTarget ? 1.0f : 0.0f;
        st->active_ = isTarget;
      }
    }
  }
  for (ClipState* sp : activeStates()) {
    ClipState& s = *sp;
    if (s.finished_) continue;
    const float len = s.length();
    s.time_ += dt * s.speed;
    if (len <= 0.0f) {
      s.time_ = 0.0f;
      s.finished_ = !s.loop;
    } else if (s.loop) {
      // fmod keeps the sign of the time, so backward play needs the extra length. With a length of
      // 2, a time of 2.3 wraps to 0.3 and -0.3 wraps to 1.7.
      s.time_ = std::fmod(s.time_, len);
      if (s.time_ < 0.0f) s.time_ += len;
    } else if (s.time_ >= len) {
      s.time_ = len;
      s.finished_ = true;
    } else if (s.time_ < 0.0f) {  // played backwards to its start
      s.time_ = 0.0f;
      s.finished_ = true;
    }
  }
}

void ClipPlayer::listActive() {
  activeChanged_ = false;
  activeList_.clear();
  for (auto& st : states_)
    if (st->active_) activeList_.push_back(st.get());
}

// ---------------------------------------------------------------- the pose

void ClipPlayer::bindPart(Part& p, Object* o) {
  p.object = Handle<Object>(o);
  p.restPosition = o->localPosition();
  p.restRotation = o->localRotation();
  p.restScale = o->localScale();
  p.wasWritten = false;
}

// Parts are shared by all states, so clips that name the same part add into the same sums. A known
// part whose object is still valid is not bound again, since its current pose may come from a clip
// and must not be taken for the rest pose.
int ClipPlayer::partIndex(const std::string& name) {
  for (size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].name == name) {
      Part& p = parts_[i];
      if (!p.object.valid()) {  // look again: the part may have been added since
        Object* o = name.empty() ? &object() : object().findDescendant(name);
        if (o) bindPart(p, o);
      }
      return static_cast<int>(i);
    }
  // A part that isn't found still gets an entry, so its index stays usable; applyPose() passes
  // over it and the next bind() searches again.
  Part p;
  p.name = name;
  Object* o = name.empty() ? &object() : object().findDescendant(name);
  if (o)
    bindPart(p, o);
  else
    Log::debugf("ClipPlayer on '{}': the model has no part named '{}'", object().name, name);
  parts_.push_back(std::move(p));
  return static_cast<int>(parts_.size() - 1);
}

void ClipPlayer::bind() {
  bound_ = true;
  for (auto& sp : states_) {
    ClipState& s = *sp;
    s.trackPart_.clear();
    // The cursors index the keys of the clip bound before, so they start again at zero.
    s.cursors_.clear();
    if (!s.clip_) continue;
    for (const auto& t : s.clip_->tracks) s.trackPart_.push_back(partIndex(t.part));
    s.cursors_.resize(s.trackPart_.size());
  }
}

namespace {
// An exact test, stricter than ==: 0 and -0 count as different, which at worst costs one needless
// write.
template <class T>
bool sameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}
}  // namespace

void ClipPlayer::applyPose() {
  if (!bound_) bind();
  // Stamping each sum with the pose number lets a part be reset when a clip first touches it,
  // instead of clearing all parts up front.
  const uint64_t pose = ++poses_;
  float total = 0.0f;
  for (ClipState* sp : activeStates()) {
    ClipState& s = *sp;
    const float w = s.weight_;
    // Counted before the skip below, so a state without a clip still claims its share, which then
    // goes to the rest pose.
    total += w;
    if (w <= 0.0f || !s.clip_) continue;
    const auto& tracks = s.clip_->tracks;
    const size_t bound = std::min(tracks.size(), s.trackPart_.size());
    for (size_t k = 0; k < bound; ++k) {
      const int pi = s.trackPart_[k];
      if (pi < 0) continue;
      Part& part = parts_[static_cast<size_t>(pi)];
      if (part.sumPose != pose) {
        part.sum = Part::Sums{};
        part.sumPose = pose;
      }
      Part::Sums& p = part.sum;
      const PartTrack& tr = tracks[k];
      ClipState::Cursors& cur = s.cursors_[k];
      if (!tr.position.empty()) {
        p.position += w * sampleKeys(tr.position, s.time_, cur.position);
        p.positionWeight += w;
      }
      if (!tr.rotation.empty()) {
        Quat q = sampleRotation(tr, s.time_, cur.rotation);
        // q and -q are the same rotation, but with opposite signs they would cancel out in the
        // sum. Matching each one to the rest rotation keeps them on one side.
        if (glm::dot(q, part.restRotation) < 0.0f) q = -q;  // blend the short way round
        p.rotation += w * Vec4(q.x, q.y, q.z, q.w);
        p.rotationWeight += w;
      }
      if (!tr.scale.empty()) {
        p.scale += w * sampleKeys(tr.scale, s.time_, cur.scale);
        p.scaleWeight += w;
      }
    }
  }
  // With no weight there is nothing to divide by, so the parts keep the pose they have, as they do
  // after stop().
  if (total <= 1e-6f) return;
  for (auto& p : parts_) {
    const bool atRest = p.sumPose != pose;
    // Most parts lie at rest in a pose like the last one (a rider's legs while it rides): those
    // are let be with the fewest reads.
    if (atRest && p.writtenAtRest && p.wasWritten && sameBits(total, p.writtenTotal)) {
      const Object* o = p.object.get();
      if (!o || o->poseVersion() == p.writtenVersion) continue;
    }
    Object* o = p.object.get();
    if (!o) continue;
    // A changed version means the object's pose was altered since the last write, so the stored
    // sums no longer tell what it holds and every channel is written.
    const bool known = p.wasWritten && o->poseVersion() == p.writtenVersion && sameBits(total, p.writtenTotal);
    if (atRest) {
      if (known && p.writtenAtRest) continue;
      // The sum is left over from an earlier pose; zeros give the whole weight to the rest pose.
      p.sum = Part::Sums{};
    }
    // Example: of a total weight of 1, a clip at 0.25 puts x at 4 and the rest x is 2. The sum is
    // 1, the rest adds 2 * 0.75, and x becomes 2.5.
    const Part::Sums& now = p.sum;
    const Part::Sums& was = p.written;
    // What the weighted clips leave unanimated comes from the rest pose.
    if (!known || !sameBits(now.position, was.position) || !sameBits(now.positionWeight, was.positionWeight))
      o->setLocalPosition((now.position + p.restPosition * (total - now.positionWeight)) / total);
    if (!known || !sameBits(now.scale, was.scale) || !sameBits(now.scaleWeight, was.scaleWeight))
      o->setLocalScale((now.scale + p.restScale * (total - now.scaleWeight)) / total);
    if (!known || !sameBits(now.rotation, was.rotation) || !sameBits(now.rotationWeight, was.rotationWeight)) {
      const Quat& r = p.restRotation;
      // No division by the total is needed here, because normalizing removes the scale. The Vec4
      // holds x, y, z, w while the Quat constructor takes w first.
      const Vec4 q = now.rotation + Vec4(r.x, r.y, r.z, r.w) * (total - now.rotationWeight);
      o->setLocalRotation(glm::normalize(Quat(q.w, q.x, q.y, q.z)));
    }
    p.written = now;
    p.writtenTotal = total;
    p.writtenVersion = o->poseVersion();
    p.wasWritten = true;
    p.writtenAtRest = atRest;
  }
}

// ---------------------------------------------------------------- hooks

void ClipPlayer::onEnabled() {
  auto& list = players();
  listIndex_ = list.size();
  list.push_back(this);
}

// Removes in constant time by moving the last player into this slot and correcting that player's
// index, so the list's order can change. The slot check makes a second call harmless.
void ClipPlayer::onDisabled() {
  auto& list = players();
  if (listIndex_ < list.size() && list[listIndex_] == this) {
    list[listIndex_] = list.back();
    list[listIndex_]->listIndex_ = listIndex_;
    list.pop_back();
  }
  listIndex_ = SIZE_MAX;
}

void ClipPlayer::onStart() {
  if (playAutomatically && !target_ && !states_.empty()) play(states_.front()->name_);
}

const std::vector<ClipPlayer*>& ClipPlayer::all() { return players(); }

}  // namespace nb
