#pragma once
// The clip player on a rider model: its clips are states addressed by name, each with its own
// playback speed and wrap (loop, or play once and hold the last pose). The rider components play a
// clip by setting its state's speed and cross-fading to it ("play leftKick at speed 1.75 over
// 0.25 s"); a blow lands only while the attacker's model is playing a state named "Kick" or
// "Punch", which is what isPlaying() answers.
//
// Hooks: onStart plays the first state at once when playAutomatically is set and nothing has been
// played yet. The AnimationSystem advances every enabled player on an active object in the tweens
// and animation step of the frame (game time, so a pause freezes the riders and a takedown's slow
// motion slows them), then writes the blended pose into the model's parts.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "clip.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace nb {

class ClipPlayer;

class ClipState {
 public:
  const std::string& name() const { return name_; }
  const ClipPtr& clip() const { return clip_; }
  float length() const { return clip_ ? clip_->length : 0.0f; }

  float speed = 1.0f;  // playback rate; 2 plays the clip in half its length
  bool loop = true;    // false: play once, then hold the last pose

  float time() const { return time_; }  // seconds into the clip
  // Share of the clip played: 0..1 for a play-once state, the same within the current loop for a
  // looping one.
  float normalizedTime() const;
  float weight() const { return weight_; }
  // A play-once state that has reached its end (it holds the last pose, and is no longer playing).
  bool finished() const { return finished_; }

 private:
  friend class ClipPlayer;
  std::string name_;
  const ClipPlayer* owner_ = nullptr;
  ClipPtr clip_;
  float time_ = 0.0f;
  float weight_ = 0.0f;
  float fadeFrom_ = 0.0f;  // weight when the running cross-fade began
  bool active_ = false;    // contributing to the pose: the target, or fading out
  bool finished_ = false;
  std::vector<int> trackPart_;  // per track of the clip: index of the bound part, -1 if missing
  // Per track of the clip: where its position, rotation and scale keys were last found.
  struct Cursors {
    uint32_t position = 0, rotation = 0, scale = 0;
  };
  std::vector<Cursors> cursors_;
};

class ClipPlayer : public Component {
 public:
  NB_COMPONENT(ClipPlayer)
  ~ClipPlayer() override;
  bool playAutomatically = true;

  // Adds a state for `clip`, named after the clip unless `stateName` is given. A second state of
  // the same name replaces the first.
  ClipState& addClip(ClipPtr clip, std::string stateName = "");
  ClipState* state(std::string_view name);
  const ClipState* state(std::string_view name) const;
  size_t stateCount() const { return states_.size(); }
  // Shorthands that ignore an unknown name (a missing clip is a silent clip).
  bool setSpeed(std::string_view name, float speed);
  bool setLoop(std::string_view name, bool loop);

  // Blends to the named state over `fadeSeconds`: its weight rises to 1 while every other state's
  // falls to 0, linearly, so the weights always sum to 1. A state that was not playing starts from
  // its first frame; asking for the state that is already the target changes nothing, unless it
  // has finished playing once, in which case it plays again. False for an unknown name.
  bool crossFade(std::string_view name, float fadeSeconds = 0.3f);
  // The same for a state already looked up (state()); false for a state of another player.
  bool crossFade(ClipState& state, float fadeSeconds = 0.3f);
  // Switches at once (a cross-fade of no length).
  bool play(std::string_view name) { return crossFade(name, 0.0f); }
  void stop();

  // The named state is the target of the latest play or cross-fade, or is still fading out of
  // one, and has not finished playing once.
  bool isPlaying(std::string_view name) const;
  bool isPlaying() const;
  bool isFinished(std::string_view name) const;
  float normalizedTime(std::string_view name) const;
  float weight(std::string_view name) const;
  bool isFading() const { return fading_; }
  // The target of the latest play or cross-fade, or null.
  const ClipState* target() const { return target_; }

  // Moves time on by `dt` seconds: the cross-fade, then each playing state at its speed.
  void advance(float dt);
  // Writes the blended pose into the model's parts.
  void applyPose();

  void onEnabled() override;
  void onDisabled() override;
  void onStart() override;

  // Every enabled player on an active object.
  static const std::vector<ClipPlayer*>& all();

 private:
  struct Part {
    std::string name;
    Handle<Object> object;
    Vec3 restPosition{0.0f};
    Quat restRotation{kIdentityQuat};
    Vec3 restScale{1.0f};
    // The weighted sums of the clips' values and the weights behind them.
    struct Sums {
      Vec3 position{0.0f};
      Vec4 rotation{0.0f};
      Vec3 scale{0.0f};
      float positionWeight = 0.0f, rotationWeight = 0.0f, scaleWeight = 0.0f;
    };
    Sums sum;  // accumulated during applyPose, from the first clip value of the pose on
    uint64_t sumPose = 0;  // the pose `sum` belongs to (poses_); an older one means no clip moved it
    // What the part's pose was last worked out from, and its object's pose version right after:
    // while the version stands and a channel's sums and the total weight are the same to the bit,
    // the part already holds that channel's value and it is not written again.
    Sums written;
    float writtenTotal = 0.0f;
    uint32_t writtenVersion = 0;
    bool wasWritten = false;
    bool writtenAtRest = false;  // `written` is all zeros: no clip moved the part that time
  };
  void bind();
  int partIndex(const std::string& name);
  static void bindPart(Part& p, Object* o);

  std::vector<std::unique_ptr<ClipState>> states_;
  ClipState* found_ = nullptr;  // the state the latest look-up by name found
  // The active states in the order of states_, made again after activeChanged_ was set (by every
  // change of a state's active flag).
  const std::vector<ClipState*>& activeStates() {
    if (activeChanged_) listActive();
    return activeList_;
  }
  void listActive();
  std::vector<ClipState*> activeList_;
  bool activeChanged_ = true;
  std::vector<Part> parts_;
  ClipState* target_ = nullptr;
  float fadeLength_ = 0.0f;
  float fadeElapsed_ = 0.0f;
  bool fading_ = false;
  bool bound_ = false;
  uint64_t poses_ = 0;  // applyPose calls so far
  size_t listIndex_ = SIZE_MAX;
};

}  // namespace nb
