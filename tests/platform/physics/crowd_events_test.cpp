// A crowd of trigger boxes, several hundred of them touching at once, shaken every step in every
// way a box can change: its object moved, turned or scaled, its parent moved, turned or scaled, its
// local box recentred or resized, its collider switched off and on again. After each step the
// callbacks heard must be exactly those a test of every pair gives: the exits of the pairs that
// parted, then the enters of those that met, then a stay for every pair overlapping, each group in
// the order the colliders were enabled, both sides told one after the other.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <set>

#include "physics_fixture.h"

namespace nb::test {
namespace {

struct CrowdCase {
  const char* name;
  bool grid;     // forced to the grid, or left to the sweep
  bool mostOff;  // three in four switched off before the first step, so most slots lie free
};

class CrowdEvents : public PhysicsTest, public ::testing::WithParamInterface<CrowdCase> {};

TEST_P(CrowdEvents, AreThoseOfTestingEveryPairInEnablingOrder) {
  forceBroadphase(GetParam().grid);
  std::mt19937 rng(99);
  auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
  auto randomTurn = [&] { return euler(uni(-40, 40), uni(-180, 180), uni(-40, 40)); };

  // Parents (some nested one under another) carry most boxes; the rest are roots.
  std::vector<Object*> parents;
  for (int k = 0; k < 12; ++k) {
    Object& p = world.create("parent" + std::to_string(k));
    if (k >= 8) p.setParent(parents[static_cast<size_t>(k - 8)]);
    p.setPosition(Vec3(uni(-3, 3), uni(-3, 3), uni(-3, 3)));
    parents.push_back(&p);
  }
  struct Member {
    Object* object;
    BoxCollider* collider;
  };
  std::vector<Member> crowd;
  std::map<const Collider*, int> index;  // collider -> its place in `crowd`
  std::vector<uint64_t> enabledAt;       // by place: when it was last enabled
  uint64_t enablings = 0;
  for (int i = 0; i < 320; ++i) {
    Object& o = world.create("b" + std::to_string(i));
    if (i % 3 != 0) o.setParent(parents[static_cast<size_t>(i) % parents.size()]);
    o.setPosition(Vec3(uni(-6, 6), uni(-6, 6), uni(-6, 6)));
    if (i % 2) o.setRotation(randomTurn());
    auto& c = o.add<BoxCollider>();
    c.isTrigger = true;
    c.size = Vec3(uni(0.5f, 2.5f), uni(0.5f, 2.5f), uni(0.5f, 2.5f));
    o.add<Rigidbody>().constraints = Freeze::All;  // moved by hand only
    listen(o);
    index[&c] = static_cast<int>(crowd.size());
    crowd.push_back({&o, &c});
    enabledAt.push_back(++enablings);
  }
  if (GetParam().mostOff)
    for (size_t i = 0; i < crowd.size(); ++i)
      if (i % 4 != 0) crowd[i].collider->setEnabled(false);

  // Overlapping pairs as the enabling numbers of both colliders, lower first: the order the
  // callbacks go in, and a collider switched off and on again makes new pairs.
  using Key = std::pair<uint64_t, uint64_t>;
  std::set<Key> before;
  size_t mostPairs = 0;
  for (int s = 0; s < 24; ++s) {
    if (s > 0) {
      for (int k = 0; k < 40; ++k) {
        Member& m = crowd[rng() % crowd.size()];
        Object& parent = *parents[rng() % parents.size()];
        switch (rng() % 9) {
          case 0: m.object->setLocalPosition(m.object->localPosition() + Vec3(uni(-1, 1), uni(-1, 1), uni(-1, 1))); break;
          case 1: m.object->setLocalRotation(randomTurn()); break;
          case 2: m.object->setLocalScale(Vec3(uni(0.6f, 1.5f), uni(0.6f, 1.5f), uni(0.6f, 1.5f))); break;
          case 3: parent.setLocalPosition(parent.localPosition() + Vec3(uni(-1, 1), uni(-1, 1), uni(-1, 1))); break;
          case 4: parent.setLocalRotation(randomTurn()); break;
          case 5: parent.setLocalScale(Vec3(uni(0.8f, 1.2f))); break;
          case 6: m.collider->center = Vec3(uni(-0.5f, 0.5f), uni(-0.5f, 0.5f), uni(-0.5f, 0.5f)); break;
          case 7: m.collider->size = Vec3(uni(0.5f, 2.5f), uni(0.5f, 2.5f), uni(0.5f, 2.5f)); break;
          case 8: {
            const bool on = !m.collider->enabled();
            m.collider->setEnabled(on);
            if (on) enabledAt[static_cast<size_t>(index[m.collider])] = ++enablings;
            break;
          }
        }
      }
    }
    physics.physicsStep(world, 0.02f);

    // Every pair tested, from the boxes as they stand.
    std::vector<phys::Obb> obbs;
    for (const Member& m : crowd) obbs.push_back(Physics::worldBox(*m.collider));
    std::map<uint64_t, size_t> placeOf;  // enabling number -> place, for the enabled ones
    for (size_t i = 0; i < crowd.size(); ++i)
      if (crowd[i].collider->enabled()) placeOf[enabledAt[i]] = i;
    std::set<Key> now;
    for (size_t i = 0; i < crowd.size(); ++i) {
      if (!crowd[i].collider->enabled()) continue;
      for (size_t j = i + 1; j < crowd.size(); ++j) {
        if (!crowd[j].collider->enabled()) continue;
        if (phys::boxSeparation(obbs[i], obbs[j]).separation < 0.0f)
          now.insert({std::min(enabledAt[i], enabledAt[j]), std::max(enabledAt[i], enabledAt[j])});
      }
    }
    mostPairs = std::max(mostPairs, now.size());

    Lines expected;
    auto lines = [&](const std::set<Key>& pairs, const char* what) {
      for (auto [a, b] : pairs) {  // a set of keys is in enabling order
        const std::string& na = crowd[placeOf.at(a)].object->name;
        const std::string& nb = crowd[placeOf.at(b)].object->name;
        expected.push_back(na + " " + what + " " + nb);
        expected.push_back(nb + " " + what + " " + na);
      }
    };
    // A pair whose collider was switched off since ended quietly.
    std::set<Key> exits, enters;
    for (const Key& k : before)
      if (!now.count(k) && placeOf.count(k.first) && placeOf.count(k.second)) exits.insert(k);
    for (const Key& k : now)
      if (!before.count(k)) enters.insert(k);
    lines(exits, "exit");
    lines(enters, "enter");
    lines(now, "stay");
    ASSERT_EQ(take(), expected) << "step " << s;
    ASSERT_EQ(physics.gridUsed(), GetParam().grid);
    before = now;
  }
  // Crowded enough that hundreds of pairs are sorted at once (tens with most switched off).
  EXPECT_GE(mostPairs, GetParam().mostOff ? 20u : 300u);
}

INSTANTIATE_TEST_SUITE_P(Broadphase, CrowdEvents, ::testing::Values(CrowdCase{"grid", true, false}, CrowdCase{"sweep", false, false},
                                           CrowdCase{"gridMostOff", true, true}, CrowdCase{"sweepMostOff", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nb::test
