#pragma once
// A world with the engine systems a race scene needs (physics, tweens, clip animation and the
// visibility pass), in the frame order a run uses, and the race scenes registered.
#include "content/scenes.h"
#include "platform/anim/animation_system.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render_settings.h"
#include "platform/render/render_system.h"
#include "platform/tween/tween.h"
#include "support/test_world.h"

namespace nb::test {

struct RaceSceneTest : WorldTest {
  Physics physics{world};
  TweenSystem tweens{world};
  AnimationSystem animation{world};
  RenderSystem render;

  RaceSceneTest() {
    Prefs::deleteAll();
    RenderSettings::reset();
    world.addSystem(&render);
    registerScenes(world);
  }
  ~RaceSceneTest() override {
    world.clear();
    world.removeSystem(&render);
    RenderSettings::reset();
    Prefs::deleteAll();
  }
};

}  // namespace nb::test
