#pragma once
// The traffic tests' fixture: a world with physics and the visibility pass, a camera that stands
// a little behind the player's position and looks down the road, and traffic vehicles built the
// way the traffic templates lay them out (the root carries the tag, the box, the renderer and the
// behaviour; wheels are children).
#include <memory>
#include <string>
#include <vector>

#include "opponents/JustOneHeavyVechileOnScene.h"
#include "opponents/trafficCar.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "riding/playerBIKEControl.h"
#include "support/test_world.h"

namespace nb::test {

struct TrafficTest : WorldTest {
  static constexpr float kDt = 1.0f / 60.0f;
  static constexpr float kCameraBack = 8.0f;  // the camera's distance behind the player

  Physics physics{world};
  RenderSystem render;
  Object* camera = nullptr;
  MeshPtr box = unitBox();

  TrafficTest() {
    world.addSystem(&render);
    camera = &world.create("Main Camera");
    camera->tag = "MainCamera";
    camera->add<Camera>();
    setPlayerZ(0.0f);
  }
  ~TrafficTest() override {
    world.clear();
    world.removeSystem(&render);
  }

  static MeshPtr unitBox() {
    auto m = std::make_shared<Mesh>();
    for (float x : {-0.5f, 0.5f})
      for (float y : {-0.5f, 0.5f})
        for (float z : {-0.5f, 0.5f}) m->vertices.push_back(Vertex{Vec3(x, y, z), Vec3(0, 1, 0)});
    return m;
  }

  // The player's position as the bike publishes it; the camera follows.
  void setPlayerZ(float z) {
    playerBIKEControl::thisPosition = Vec3(0.0f, playerBIKEControl::kRideHeight, z);
    camera->setPosition(Vec3(0.0f, 5.0f, z - kCameraBack));
  }

  struct Vehicle {
    Object* root = nullptr;
    trafficCar* car = nullptr;
    std::vector<Object*> wheels;
    Handle<Object> handle;
  };
  // A vehicle at `pos` with `wheelCount` wheels; heavy ones carry JustOneHeavyVechileOnScene.
  Vehicle vehicle(Vec3 pos, float speed = 10.0f, int wheelCount = 2, bool heavy = false,
                  const std::string& tag = "trafficCar") {
    Vehicle v;
    world.instantiate(
        [&](Object& root) {
          root.name = heavy ? "Bus" : "Sedan";
          root.tag = tag;
          root.setLocalScale(Vec3(2.0f, 1.5f, 4.0f));
          root.add<BoxCollider>();
          root.add<MeshRenderer>().mesh = box;
          v.car = &root.add<trafficCar>();
          v.car->speed = speed;
          v.car->wheelTurnSpeed = 300.0f;
          if (heavy) root.add<JustOneHeavyVechileOnScene>();
          for (int i = 0; i < wheelCount; ++i) {
            Object& w = root.addChild("Wheel" + std::to_string(i));
            v.wheels.push_back(&w);
            v.car->wheelObjs.push_back(w);
          }
          v.root = &root;
        },
        pos);
    v.handle = v.root;
    return v;
  }
  void frame(int n = 1) { frames(n, kDt); }
};

}  // namespace nb::test
