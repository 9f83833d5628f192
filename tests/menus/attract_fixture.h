#pragma once
// The menu backdrop race tests' fixture: a world with physics and tweens, and a small menu rider
// built the way the backdrop's bike template lays it out: a root with the body, the solid box and
// the menu rider, carBody > backAnchor > the model with a wheel and the nitrous flames.
#include <functional>

#include "menus/Menu_BIKE_AI.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/tween/tween.h"
#include "support/test_world.h"

namespace nb::test {

struct AttractTest : WorldTest {
  static constexpr float kStep = 0.02f;  // one physics step per frame
  Physics physics{world};
  TweenSystem tweens{world};

  struct Rider {
    Object* root = nullptr;
    Menu_BIKE_AI* ai = nullptr;
    Rigidbody* body = nullptr;
    Object* carBody = nullptr;
    Object* backAnchor = nullptr;
    Object* wheel = nullptr;
    Object* effect = nullptr;  // "NitrousEffect", the first of two "Effect" objects
    Object* lastEffect = nullptr;  // "SmokeEffect", inactive, the last one
    Object* flame = nullptr;   // NitrousParticle
  };

  // A rider at `pos`; `setup` may change editor fields before it is created.
  Rider makeRider(Vec3 pos, float carSpeed = 5.0f, const std::function<void(Rider&)>& setup = {}) {
    Rider r;
    world.instantiate(
        [&](Object& root) {
          root.name = "Player";
          root.tag = "Player";
          r.root = &root;
          r.body = &root.add<Rigidbody>();
          r.body->constraints = Freeze::PositionY | Freeze::Rotation;
          auto& box = root.add<BoxCollider>();
          box.size = Vec3(0.9f, 1.8f, 2.2f);
          r.ai = &root.add<Menu_BIKE_AI>();
          r.carBody = &root.addChild("carBody");
          r.backAnchor = &r.carBody->addChild("backAnchor");
          Object& model = r.backAnchor->addChild("Model");
          r.wheel = &model.addChild("FrontWheel");
          r.effect = &model.addChild("NitrousEffect");
          r.lastEffect = &model.addChild("SmokeEffect");
          r.lastEffect->setActive(false);
          r.flame = &model.addChild("nitro");
          r.ai->turnSpeed = 2.0f;
          r.ai->carSpeed = carSpeed;
          r.ai->tilt = 1.5f;
          r.ai->limits = {-6.5f, 6.5f};
          r.ai->carBody = r.carBody;
          r.ai->wheelObjs = {r.wheel};
          r.ai->wheelSpeed = 600.0f;
          r.ai->backAnchor = r.backAnchor;
          r.ai->NitrousParticle = r.flame;
          if (setup) setup(r);
        },
        pos);
    return r;
  }

  void steps(int n) {
    for (int i = 0; i < n; ++i) world.frame(kStep);
  }
};

}  // namespace nb::test
