#pragma once
// The enemy, combat and rider-animation tests' fixture: a world with physics, tweens and clip
// animation, a main camera with its chase camera, the nitrous indicator, and small riders built the
// way the rider templates lay them out: a root with the body, the solid box and the behaviours, a
// rider model (clip player) with the parts the clips move and an attack volume that the "Kick" and
// "Punch" clips swell out and back.
#include <functional>
#include <memory>
#include <string>

#include "opponents/BIKE_AI.h"
#include "opponents/EnemyHealth.h"
#include "opponents/EnemyHitToPlayer.h"
#include "opponents/MotorAnimation.h"
#include "opponents/MotorAnimation_AI.h"
#include "opponents/PlayerHitToEnemy.h"
#include "platform/anim/animation_system.h"
#include "platform/anim/clip_player.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::test {

struct CombatTest : WorldTest {
  static constexpr float kStep = 0.02f;  // one physics step per frame
  // The attack clips: the volume swells out over [kOut, kIn] of a 1 s clip.
  static constexpr float kAttackLength = 1.0f;
  static constexpr float kOut = 0.3f;
  static constexpr float kIn = 0.6f;
  static constexpr Vec3 kVolumeSize{10.0f, 2.0f, 4.0f};
  static constexpr Vec3 kVolumeRest{0.05f, 0.5f, 0.5f};

  Physics physics{world};
  TweenSystem tweens{world};
  AnimationSystem animation{world};
  Object* camera = nullptr;
  BIKECamera* chase = nullptr;
  NitrousIndicator* nitrous = nullptr;

  CombatTest() {
    Prefs::deleteAll();
    recordingAudioBackend().clear();
    camera = &world.create("Main Camera");
    camera->tag = "MainCamera";
    camera->add<Camera>();
    chase = &camera->add<BIKECamera>();
    nitrous = &world.create("NitrousIndicator").add<NitrousIndicator>();
    NitrousIndicator::Static = nitrous;
  }
  ~CombatTest() override {
    world.clear();
    Prefs::deleteAll();
  }

  static ClipPtr poseClip(const char* name, bool loop = true, float length = 1.0f) {
    auto c = std::make_shared<AnimationClip>(name, length, loop);
    c->rotation("Body", 0.0f, Vec3(0.0f));
    c->rotation("Body", length, Vec3(0.0f, 0.0f, 10.0f));
    return c;
  }
  // An attack: plays once, the volume out over [kOut, kIn].
  static ClipPtr attackClip(const char* name) {
    auto c = std::make_shared<AnimationClip>(name, kAttackLength, false);
    c->scale("HitVolume", 0.0f, kVolumeRest);
    c->scale("HitVolume", kOut - 0.05f, kVolumeRest);
    c->scale("HitVolume", kOut, Vec3(1.0f));
    c->scale("HitVolume", kIn, Vec3(1.0f));
    c->scale("HitVolume", kIn + 0.05f, kVolumeRest);
    c->scale("HitVolume", kAttackLength, kVolumeRest);
    return c;
  }
  // A clip set named as the rider templates name theirs.
  static Animations clipSet() {
    Animations a;
    a.ride = poseClip("Ride");
    a.right = poseClip("LeanRight", false, 0.6f);
    a.left = poseClip("LeanLeft", false, 0.6f);
    a.jump = poseClip("Fall", false, 1.6f);
    a.leftPunch = attackClip("Punch");
    a.rightPunch = attackClip("RightPunch");
    a.leftKick = attackClip("Kick");
    a.Nos = poseClip("Nos");
    a.Action = poseClip("Action");
    return a;
  }
  static Animations enemyClipSet() {
    Animations a;
    a.ride = poseClip("Ride");
    a.jump = poseClip("Fall", false, 3.2f);
    a.rightPunch = attackClip("Punch");
    a.leftKick = attackClip("Kick");
    return a;
  }

  // A rider model under `parent`: "Body" and the attack volume (a trigger at rest scale).
  struct Model {
    Object* root = nullptr;
    ClipPlayer* clips = nullptr;
    Object* volume = nullptr;
  };
  static Model addModel(Object& parent, const std::string& name, const Animations& set, bool ownBody) {
    Model m;
    m.root = &parent.addChild(name);
    m.clips = &m.root->add<ClipPlayer>();
    for (const ClipPtr& c : {set.ride, set.leftKick, set.leftPunch, set.rightPunch, set.right, set.left, set.jump,
                             set.Nos, set.Action})
      if (c) m.clips->addClip(c);
    m.root->addChild("Body");
    m.volume = &m.root->addChild("HitVolume");
    m.volume->setLocalPosition(Vec3(0.0f, 1.0f, 0.0f));
    m.volume->setLocalScale(kVolumeRest);
    auto& box = m.volume->add<BoxCollider>();
    box.isTrigger = true;
    box.size = kVolumeSize;
    if (ownBody) m.volume->add<Rigidbody>().constraints = Freeze::All;
    m.volume->add<AudioSource>();
    return m;
  }

  struct Player {
    Object* root = nullptr;
    PlayerHealth* health = nullptr;
    playerBIKEControl* control = nullptr;
    MotorAnimation* anim = nullptr;
    PlayerHitToEnemy* hit = nullptr;
    Model model;
  };
  // The player's bike, standing still: its controller is there only for its carSpeed.
  Player makePlayer(Vec3 pos = Vec3(0.0f, BIKE_AI::kRideHeight, 0.0f), float carSpeed = 6.0f) {
    Player p;
    world.instantiate(
        [&](Object& root) {
          root.name = "Player";
          root.tag = "Player";
          p.root = &root;
          root.add<Rigidbody>().constraints = Freeze::All;
          auto& box = root.add<BoxCollider>();
          box.center = Vec3(0.0f, 1.0f, 0.0f);
          box.size = Vec3(0.9f, 1.8f, 2.2f);
          p.health = &root.add<PlayerHealth>();
          p.control = &root.add<playerBIKEControl>();
          p.control->setEnabled(false);
          p.anim = &root.add<MotorAnimation>();
          p.model = addModel(root, "Rider", clipSet(), true);
          p.anim->player = p.model.root;
          p.anim->animations = clipSet();
          p.hit = &p.model.volume->add<PlayerHitToEnemy>();
          p.hit->Kick = {AudioClip::silent("kickHit", 0.3)};
          p.hit->Punch = {AudioClip::silent("punchHit", 0.3)};
        },
        pos);
    p.control->carSpeed = carSpeed;
    return p;
  }

  struct Enemy {
    Object* root = nullptr;
    BIKE_AI* ai = nullptr;
    EnemyHealth* health = nullptr;
    MotorAnimation_AI* anim = nullptr;
    EnemyHitToPlayer* hit = nullptr;
    Rigidbody* body = nullptr;
    Object* backAnchor = nullptr;
    Object* carBody = nullptr;
    Object* effect = nullptr;
    Model model;
    Handle<Object> handle;
  };
  static constexpr float kEnemyLimit = 6.0f;
  // An enemy biker; `setup` may change editor fields before it is created.
  Enemy makeEnemy(Vec3 pos, float carSpeed = 4.0f, const std::function<void(Enemy&)>& setup = {}) {
    Enemy e;
    world.instantiate(
        [&](Object& root) {
          root.name = "EnemyBiker1";
          root.tag = "EnemyBiker";
          e.root = &root;
          e.body = &root.add<Rigidbody>();
          e.body->constraints = Freeze::PositionY | Freeze::Rotation;
          auto& box = root.add<BoxCollider>();
          box.center = Vec3(0.0f, 0.95f, 0.0f);
          box.size = Vec3(0.9f, 1.9f, 2.2f);
          e.model = addModel(root, EnemyHitToPlayer::kRiderModelName, enemyClipSet(), false);
          e.backAnchor = &e.model.root->addChild("backAnchor");
          e.carBody = &e.backAnchor->addChild("carBody");
          e.effect = &e.carBody->addChild("NitrousEffect");
          e.hit = &e.model.volume->add<EnemyHitToPlayer>();
          e.hit->Kick = {AudioClip::silent("enemyKickHit", 0.3)};
          e.hit->Punch = {AudioClip::silent("enemyPunchHit", 0.3)};
          e.ai = &root.add<BIKE_AI>();
          e.ai->carSpeed = carSpeed;
          e.ai->limits = {-kEnemyLimit, kEnemyLimit};
          e.ai->tilt = 2.0f;
          e.ai->carBody = e.carBody;
          e.ai->backAnchor = e.backAnchor;
          e.ai->Back_RotationTarget = euler(-12.0f, 0.0f, 0.0f);
          e.health = &root.add<EnemyHealth>();
          e.anim = &root.add<MotorAnimation_AI>();
          e.anim->enemy = e.model.root;
          e.anim->animations = enemyClipSet();
          if (setup) setup(e);
        },
        pos);
    e.handle = e.root;
    return e;
  }

  void steps(int n) { frames(n, kStep); }
  // Frames of one physics step until `seconds` of game time have passed.
  void runGame(double seconds) {
    const double end = world.clock.time() + seconds - 1e-9;
    while (world.clock.time() < end) world.frame(kStep);
  }
  int plays(std::string_view clip) const { return recordingAudioBackend().count(clip); }
  static const std::string& targetName(const ClipPlayer& p) {
    static const std::string none;
    return p.target() ? p.target()->name() : none;
  }
};

}  // namespace nb::test
