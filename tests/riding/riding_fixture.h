#pragma once
// The riding tests' fixture: a world with physics, tweens and input, a main camera with its chase
// camera, the race's sound controller, race controls, nitrous indicator and in-race manager (each
// set as its class's single instance), and a small player bike built the way the bike template
// lays it out.
#include <functional>
#include <memory>

#include "missions/InGameUIManager.h"
#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/camera.h"
#include "platform/tween/tween.h"
#include "riding/BIKECamera.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/SoundController.h"
#include "riding/UIControl.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::test {

struct RidingTest : WorldTest {
  Physics physics{world};
  TweenSystem tweens{world};
  InputSystem input;

  Object* camera = nullptr;
  SoundController* sound = nullptr;
  UIControl* controls = nullptr;
  NitrousIndicator* nitrous = nullptr;
  InGameUIManager* manager = nullptr;

  RidingTest() {
    Prefs::deleteAll();
    Input::reset();
    recordingAudioBackend().clear();
    world.addSystem(&input);

    camera = &world.create("Main Camera");
    camera->tag = "MainCamera";
    camera->add<Camera>();
    camera->add<BIKECamera>();

    Object& s = world.create("SoundController");
    sound = &s.add<SoundController>();
    sound->BIKECrashSound = AudioClip::silent("crash", 0.5);
    sound->BrakeSound = AudioClip::silent("brake", 0.5);
    sound->pickUpSound = AudioClip::silent("pickup", 0.5);
    sound->audioSources[0] = &s.addChild("one").add<AudioSource>();
    sound->audioSources[1] = &s.addChild("two").add<AudioSource>();
    auto& boost = s.addChild("boost").add<AudioSource>();
    boost.clip = AudioClip::silent("boost", 1.0);
    boost.loop = true;
    boost.playOnEnable = true;
    sound->boostAudioControl = &boost;
    SoundController::Static = sound;

    Object& ui = world.create("UIControl");
    controls = &ui.add<UIControl>();
    controls->NitrousParticle = &ui.addChild("SpeedParticle");
    UIControl::Static = controls;

    // The indicator is only asked about its burn here: switched off, it does not hold the speed
    // factor at 1.8 every frame, so a test sees what the bike itself does with it.
    nitrous = &world.create("NitrousIndicator").add<NitrousIndicator>();
    nitrous->setEnabled(false);
    NitrousIndicator::Static = nitrous;

    Object& m = world.create("InGameUIManager");
    manager = &m.add<InGameUIManager>();
    auto& hurt = m.addChild("HurtClip").add<AudioSource>();
    hurt.clip = AudioClip::silent("hurt", 0.5);
    manager->HurtClip = &hurt;
    InGameUIManager::Obj = manager;
  }
  ~RidingTest() override {
    world.clear();
    world.removeSystem(&input);
    Input::reset();
    Prefs::deleteAll();
  }

  // The bike's parts, as the template lays them out: the root carries the body, the solid box,
  // the health and the controller; carBody > backAnchor > BikeChild hold the model.
  struct Bike {
    Object* root = nullptr;
    playerBIKEControl* control = nullptr;
    PlayerHealth* health = nullptr;
    Rigidbody* body = nullptr;
    BoxCollider* box = nullptr;
    Object* carBody = nullptr;
    Object* backAnchor = nullptr;
    Object* bikeChild = nullptr;
    Object* wheel = nullptr;
    Object* effect = nullptr;
    Object* coinEffect = nullptr;
    Object* blood = nullptr;
    Object* bat = nullptr;
  };
  static constexpr float kTurnSpeed = 2.0f;
  static constexpr float kTilt = 1.5f;
  static constexpr float kLimit = 6.5f;

  // A bike at `pos`; `setup` may change editor fields before the bike is created.
  Bike makeBike(Vec3 pos = Vec3(0.0f, playerBIKEControl::kRideHeight, 0.0f),
                const std::function<void(Bike&)>& setup = {}) {
    Bike b;
    world.instantiate(
        [&](Object& root) {
          root.name = "Player";
          root.tag = "Player";
          b.root = &root;
          b.body = &root.add<Rigidbody>();
          b.body->constraints = Freeze::PositionY | Freeze::Rotation;
          b.box = &root.add<BoxCollider>();
          b.box->center = Vec3(0.0f, 0.75f, 0.0f);
          b.box->size = Vec3(0.8f, 1.3f, 2.0f);
          b.health = &root.add<PlayerHealth>();
          b.control = &root.add<playerBIKEControl>();
          b.carBody = &root.addChild("carBody");
          b.backAnchor = &b.carBody->addChild("backAnchor");
          b.bikeChild = &b.backAnchor->addChild("BikeChild");
          b.wheel = &b.bikeChild->addChild("FrontWheel");
          b.effect = &b.bikeChild->addChild("NitrousEffect");
          b.bat = &b.bikeChild->addChild("Bat");
          b.coinEffect = &root.addChild("CoinEffect");
          b.blood = &root.addChild("initParticalSystem");
          b.blood->setActive(false);

          playerBIKEControl& c = *b.control;
          c.turnSpeed = kTurnSpeed;
          c.tilt = kTilt;
          c.limits = {-kLimit, kLimit};
          c.wheelSpeed = -900.0f;
          c.carBody = b.carBody;
          c.backAnchor = b.backAnchor;
          c.BikeChild = b.bikeChild;
          c.wheelObjs = {b.wheel};
          c.CoinEffect = b.coinEffect;
          c.initParticalSystem = b.blood;
          c.Bat = b.bat;
          c.Back_RotationTarget = euler(-10.0f, 0.0f, 0.0f);
          if (setup) setup(b);
        },
        pos);
    return b;
  }

  // A solid box with a fully frozen body (traffic, an enemy biker) or none (scenery).
  Object& obstacle(const std::string& name, const std::string& tag, Vec3 pos, Vec3 size = Vec3(1.0f)) {
    Object& o = world.create(name);
    o.tag = tag;
    o.setPosition(pos);
    o.add<BoxCollider>().size = size;
    o.add<Rigidbody>().constraints = Freeze::All;
    return o;
  }
  // A pick-up volume: a trigger box with no body.
  Object& pickup(const std::string& name, const std::string& tag, Vec3 pos) {
    Object& o = world.create(name);
    o.tag = tag;
    o.setPosition(pos);
    auto& c = o.add<BoxCollider>();
    c.isTrigger = true;
    c.size = Vec3(1.0f);
    return o;
  }

  // Frames of exactly one physics step each.
  void steps(int n) { frames(n, 0.02f); }
  int plays(std::string_view clip) const { return recordingAudioBackend().count(clip); }
};

// Counts the raises of one of the bike's class-wide events.
struct EventCounter {
  Event<>& event;
  Event<>::Id id;
  int count = 0;
  std::vector<double> times;
  explicit EventCounter(Event<>& e) : event(e) {
    id = event.add([this](Object*, const NoArgs&) {
      ++count;
      times.push_back(World::current().clock.time());
    });
  }
  ~EventCounter() { event.remove(id); }
  EventCounter(const EventCounter&) = delete;
  EventCounter& operator=(const EventCounter&) = delete;
};

}  // namespace nb::test
