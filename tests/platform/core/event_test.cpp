// Class-wide events: handlers added or removed while the event is raised, receivers that go away.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/world.h"
#include "support/test_world.h"

using namespace nb;

namespace {

struct Hit {
  int damage;
};

// Writes each call it hears to a log shared with the other listeners, so one list shows both who
// was called and in what order. With `ev` set it subscribes only while enabled; with `ev` null the
// test adds its handlers itself.
struct Listener : Component {
  std::vector<std::string>* log = nullptr;
  std::string id;
  Event<Hit>* ev = nullptr;
  void onHit(Object* sender, const Hit& h) {
    // A null sender leaves the last part off: "a:50:bike" with a sender named bike, "a:100"
    // without.
    log->push_back(id + ":" + std::to_string(h.damage) + (sender ? ":" + sender->name : ""));
  }
  void onPlain() { log->push_back(id + ":plain"); }
  void onEnabled() override {
    if (ev) ev->add<&Listener::onHit>(this);
  }
  void onDisabled() override {
    if (ev) ev->remove<&Listener::onHit>(this);
  }
};

struct EventTest : test::WorldTest {
  // `world` comes from the base class and would outlive `hit` and `log`, so it is emptied here,
  // while both still exist for onDisabled to use.
  ~EventTest() override { world.clear(); }  // listeners unsubscribe from `hit` as they go
  std::vector<std::string> log;
  Event<Hit> hit;
  Listener& listener(const std::string& id, bool subscribeWhileEnabled = false) {
    return *world.instantiate(
                    [&](Object& root) {
                      // The fields are set inside the template function because onEnabled runs
                      // before instantiate returns, and by then it needs `ev`.
                      auto& l = root.add<Listener>();
                      l.log = &log;
                      l.id = id;
                      if (subscribeWhileEnabled) l.ev = &hit;
                    },
                    Vec3(0), kIdentityQuat, nullptr, id)
                .get<Listener>();
  }
};

TEST_F(EventTest, HandlersGetTheSenderAndArgsInTheOrderTheyWereAdded) {
  Object& bike = world.create("bike");
  Listener& a = listener("a");
  hit.add<&Listener::onHit>(&a);
  hit.add([&](Object*, const Hit& h) { log.push_back("free:" + std::to_string(h.damage)); });
  Event<> plain;
  plain.add<&Listener::onPlain>(&a);
  hit.raise(&bike, Hit{50});
  // Calling the event directly does the same as raise().
  hit(nullptr, Hit{100});
  plain.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a:50:bike", "free:50", "a:100", "free:100", "a:plain"}));
}

// What one raise calls, and what the next raise calls, when the first handler changes the list.
TEST_F(EventTest, AddingOrRemovingHandlersWhileRaisingIsSafe) {
  struct Case {
    const char* name;
    std::vector<std::string> first, second;
  };
  // A removed handler is not called even in the raise under way, while an added one waits for the
  // next raise.
  const Case cases[] = {
      {"removes itself", {"h0", "h1", "h2"}, {"h1", "h2"}},
      {"removes a later one", {"h0", "h2"}, {"h0", "h2"}},
      {"adds one", {"h0", "h1", "h2"}, {"h0", "h1", "h2", "new"}},
      {"clears all", {"h0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Event<> ev;
    std::vector<std::string> got;
    const std::string what = c.name;
    Event<>::Id ids[3];
    bool once = false;
    // The ids are captured by reference: ids[1] is filled in only after this handler is added, but
    // before the first raise reads it.
    ids[0] = ev.add([&](Object*, const NoArgs&) {
      got.push_back("h0");
      // The list is changed in the first raise only, so the second raise shows what that single
      // change left behind.
      if (once) return;
      once = true;
      if (what == "removes itself") ev.remove(ids[0]);
      if (what == "removes a later one") ev.remove(ids[1]);
      if (what == "adds one") ev.add([&](Object*, const NoArgs&) { got.push_back("new"); });
      if (what == "clears all") ev.clear();
    });
    ids[1] = ev.add([&](Object*, const NoArgs&) { got.push_back("h1"); });
    ids[2] = ev.add([&](Object*, const NoArgs&) { got.push_back("h2"); });
    ev.raise();
    EXPECT_EQ(got, c.first);
    got.clear();
    ev.raise();
    EXPECT_EQ(got, c.second);
  }
}

TEST_F(EventTest, ComponentsSubscribedWhileEnabledHearOnlyWhileEnabled) {
  Listener& a = listener("a", true);
  Listener& b = listener("b", true);
  EXPECT_EQ(hit.count(), 2u);
  hit.raise(nullptr, Hit{1});
  // Both ways of switching off, the component itself or its object, end in onDisabled and so
  // unsubscribe.
  a.setEnabled(false);
  b.object().setActive(false);
  hit.raise(nullptr, Hit{2});
  a.setEnabled(true);
  hit.raise(nullptr, Hit{3});
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:3"}));
  // Only a is subscribed again; b's object is still inactive.
  EXPECT_EQ(hit.count(), 1u);
}

TEST_F(EventTest, AReceiverFreedDuringTheRaiseIsSkippedAndDropped) {
  // The first handler unloads the scene, freeing the second receiver before its turn.
  world.registerScene("Empty", [](World&) {});
  // These listeners have no `ev`, so they do not unsubscribe when freed: the event itself has to
  // notice that they are gone.
  Listener& a = listener("a");
  Listener& b = listener("b");
  hit.add([&](Object*, const Hit&) {
    log.push_back("unload");
    world.loadScene("Empty");  // between frames: at once
  });
  hit.add<&Listener::onHit>(&a);
  hit.add<&Listener::onHit>(&b);
  hit.raise(nullptr, Hit{7});
  EXPECT_EQ(log, std::vector<std::string>{"unload"});
  // What is left is the unloading handler, which belongs to no component.
  EXPECT_EQ(hit.count(), 1u);

  // A receiver only asked to be destroyed is still there until the frame's end.
  log.clear();
  hit.clear();
  Listener& c = listener("c");
  Listener& d = listener("d");
  Handle<Listener> hd(d);
  // The handle is captured by value and tests false once d is freed, so the second raise does not
  // touch the dead listener.
  hit.add([&, hd](Object*, const Hit&) {
    if (hd) world.destroy(hd->object());
  });
  hit.add<&Listener::onHit>(&c);
  hit.add<&Listener::onHit>(&d);
  // d is asked to go before its turn but still hears this raise; the flush below frees it, so the
  // next raise reaches c alone.
  hit.raise(nullptr, Hit{1});
  world.flushEndOfFrame();
  hit.raise(nullptr, Hit{2});
  EXPECT_EQ(log, (std::vector<std::string>{"c:1", "d:1", "c:2"}));
}

TEST_F(EventTest, RemovingByComponentAndMethodLeavesItsOtherHandlers) {
  Listener& a = listener("a");
  Listener& b = listener("b");
  Event<> ev;
  ev.add<&Listener::onPlain>(&a);
  ev.add<&Listener::onPlain>(&b);
  ev.add<&Listener::onPlain>(&a);  // twice: called twice, removed together
  ev.raise();
  // Takes out both of a's entries and leaves b's, though the method is the same: the second raise
  // adds just one "b:plain".
  ev.remove<&Listener::onPlain>(&a);
  ev.raise();
  EXPECT_EQ(log, (std::vector<std::string>{"a:plain", "b:plain", "a:plain", "b:plain"}));
}

TEST_F(EventTest, ARaiseInsideARaiseCallsEveryoneAgain) {
  Event<Hit> ev;
  ev.add([&](Object*, const Hit& h) {
    log.push_back("outer" + std::to_string(h.damage));
    // The inner raise runs to its end before the outer one goes on, so "second2" comes before
    // "second1". The damage check stops the recursion after one level.
    if (h.damage == 1) ev.raise(nullptr, Hit{2});
  });
  ev.add([&](Object*, const Hit& h) { log.push_back("second" + std::to_string(h.damage)); });
  ev.raise(nullptr, Hit{1});
  EXPECT_EQ(log, (std::vector<std::string>{"outer1", "outer2", "second2", "second1"}));
}

}  // namespace
