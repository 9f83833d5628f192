// Ray casts as the 3D menu uses them: the nearest box a ray enters, within a distance or not, and
// only boxes that are there to be seen; the by-name lookup the script driver taps with.
#include <gtest/gtest.h>

#include <cmath>

#include "physics_fixture.h"

namespace nb::test {
namespace {

struct RaycastTest : PhysicsTest {
  // Three buttons in a row down +z, one unit thick: their front faces at z = 4.5, 9.5, 14.5.
  RaycastTest() {
    box("Play", Vec3(0, 0, 5), Vec3(1), true);
    box("Store", Vec3(0, 0, 10), Vec3(1), true);
    box("BACK", Vec3(0, 0, 15), Vec3(1), true);
  }
  const Ray down{Vec3(0, 0, 0), Vec3(0, 0, 1)};
  std::string hitName(const Ray& r, float maxDistance = kNoDistanceLimit, bool triggers = true) {
    RaycastHit hit;
    return physics.raycast(r, hit, maxDistance, triggers) ? hit.name() : std::string("-");
  }
};

TEST_F(RaycastTest, NearestHitWithPointNormalAndDistance) {
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(down, hit));
  EXPECT_EQ(hit.name(), "Play");
  EXPECT_EQ(hit.collider, world.find("Play")->get<BoxCollider>());
  EXPECT_NEAR(hit.distance, 4.5f, 1e-5f);
  EXPECT_NEAR(glm::distance(hit.point, Vec3(0, 0, 4.5f)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::distance(hit.normal, Vec3(0, 0, -1)), 0.0f, 1e-5f);
  // From the far side, the nearest is the other end; a direction that is not unit length still works.
  EXPECT_EQ(hitName(Ray{Vec3(0, 0, 30), Vec3(0, 0, -3)}), "BACK");
  EXPECT_EQ(hitName(Ray{Vec3(0, 2, 0), Vec3(0, 0, 1)}), "-");  // passes above them all
}

TEST_F(RaycastTest, DistanceLimit) {
  struct Case {
    float limit;
    const char* expect;
  };
  for (const Case& c : {Case{4.4f, "-"}, Case{4.6f, "Play"}, Case{500.0f, "Play"}})
    EXPECT_EQ(hitName(down, c.limit), c.expect) << c.limit;
  world.find("Play")->setActive(false);
  EXPECT_EQ(hitName(down, 9.4f), "-");
  EXPECT_EQ(hitName(down, 9.6f), "Store");
}

TEST_F(RaycastTest, OnlyWhatIsThereToBeSeen) {
  // An inactive screen, a disabled collider, a destroyed one (still in the scene until the frame
  // ends), an inactive parent: all looked through.
  world.find("Play")->setActive(false);
  EXPECT_EQ(hitName(down), "Store");
  world.find("Store")->get<BoxCollider>()->setEnabled(false);
  EXPECT_EQ(hitName(down), "BACK");
  world.destroy(*world.find("BACK")->get<BoxCollider>());
  EXPECT_EQ(hitName(down), "-");

  Object& screen = world.create("screen");
  Object& button = world.create("UL1", &screen);
  button.setPosition(Vec3(0, 0, 20));
  button.add<BoxCollider>();
  EXPECT_EQ(hitName(down), "UL1");
  screen.setActive(false);
  EXPECT_EQ(hitName(down), "-");
  screen.setActive(true);
  EXPECT_EQ(hitName(down), "UL1");
}

TEST_F(RaycastTest, TriggersStartsInsideAndMovedBoxes) {
  Box zone = box("zone", Vec3(0, 0, 2), Vec3(1), true, true);
  EXPECT_EQ(hitName(down), "zone");
  EXPECT_EQ(hitName(down, kNoDistanceLimit, /*triggers=*/false), "Play");
  zone.object->setPosition(Vec3(0, 0, 0));  // now the ray starts inside it: not a hit
  EXPECT_EQ(hitName(down), "Play");
  // Moved since the last step, with no step run: the ray sees where it is now.
  world.find("Store")->setPosition(Vec3(0, 0, 3));
  EXPECT_EQ(hitName(down), "Store");
}

TEST_F(RaycastTest, RotatedBoxIsHitOnlyWhereItIs) {
  // A unit box turned 45 degrees about y: a diamond with its corners 0.707 from the centre.
  Object& o = world.create("diamond");
  o.setPosition(Vec3(20, 0, 2));
  o.setRotation(euler(0, 45, 0));
  o.add<BoxCollider>();
  RaycastHit hit;
  ASSERT_TRUE(physics.raycast(Ray{Vec3(0, 0, 2), Vec3(1, 0, 0)}, hit));
  EXPECT_EQ(hit.name(), "diamond");
  EXPECT_NEAR(hit.distance, 20.0f - std::sqrt(0.5f), 1e-4f);
  // Through the corner of its bounds, alongside a face of the box: a miss.
  EXPECT_EQ(hitName(Ray{Vec3(14.4f, 0, 6.4f), Vec3(1, 0, -1)}), "-");
}

TEST_F(RaycastTest, FindColliderByName) {
  Object& first = *world.find("Store");
  EXPECT_EQ(physics.findCollider("Store"), first.get<BoxCollider>());
  EXPECT_EQ(physics.findCollider("nothing"), nullptr);
  // Two of a name: of two active ones the earlier enabled wins, and an inactive one is skipped.
  Object& second = world.create("Store");
  auto& secondBox = second.add<BoxCollider>();
  EXPECT_EQ(physics.findCollider("Store"), first.get<BoxCollider>());
  first.setActive(false);
  EXPECT_EQ(physics.findCollider("Store"), &secondBox);
}

}  // namespace
}  // namespace nb::test
