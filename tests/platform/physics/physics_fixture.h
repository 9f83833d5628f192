#pragma once
// A world with physics, boxes made in one line, and a listener that writes every physics callback
// it hears as a line of text ("bike begin wall", "coin stay bike").
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "support/test_world.h"

namespace nb::test {

struct Listener : Component {
  std::vector<std::string>* log = nullptr;
  std::string who;
  Contact last;
  void onContactBegin(const Contact& c) override {
    last = c;
    log->push_back(who + " begin " + c.otherObject->name);
  }
  void onContactEnd(const Contact& c) override {
    last = c;
    log->push_back(who + " end " + c.otherObject->name);
  }
  void onTriggerEnter(Collider& o) override { log->push_back(who + " enter " + o.object().name); }
  void onTriggerStay(Collider& o) override { log->push_back(who + " stay " + o.object().name); }
  void onTriggerExit(Collider& o) override { log->push_back(who + " exit " + o.object().name); }
};

struct PhysicsTest : WorldTest {
  Physics physics{world};
  std::vector<std::string> log;

  struct Box {
    Object* object;
    BoxCollider* collider;
    Rigidbody* body;  // null for scenery
  };
  // A box object of the given size at `pos`; with a body unless `scenery`.
  Box box(const std::string& name, Vec3 pos, Vec3 size = Vec3(1.0f), bool scenery = false, bool trigger = false) {
    Object& o = world.create(name);
    o.setPosition(pos);
    auto& c = o.add<BoxCollider>();
    c.size = size;
    c.isTrigger = trigger;
    Rigidbody* b = scenery ? nullptr : &o.add<Rigidbody>();
    return {&o, &c, b};
  }
  Listener& listen(Object& o, std::string who = "") {
    auto& l = o.add<Listener>();
    l.log = &log;
    l.who = who.empty() ? o.name : who;
    return l;
  }
  // Holds the broadphase to the grid at every step, or to the sweep along z.
  void forceBroadphase(bool grid) {
    if (grid) {
      physics.gridFrom = 0;
      physics.crowdedFrom = 0.0f;
    } else {
      physics.gridFrom = ~size_t{0};
    }
  }
  // One frame of exactly one physics step.
  void step(int n = 1) { frames(n, 0.02f); }
  std::vector<std::string> take() {
    std::vector<std::string> out;
    out.swap(log);
    return out;
  }
};

using Lines = std::vector<std::string>;

}  // namespace nb::test
