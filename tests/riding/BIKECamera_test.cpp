/*
 * Checks how BIKECamera follows its target, switches views and glides when the ride is over. A
 * view is an entry of OffectTypes paired with the entry of camRotations at the same index, and
 * camIndex selects it. While following, the camera adds the offset to the target's x and z and
 * uses the offset's y as its height. With isGameEnded set or no target, it moves along its own
 * forward direction by the static speed on each frame, until speed is 0.
 */
#include "riding/BIKECamera.h"

#include "race/RaceRecord.h"
#include "riding_fixture.h"

namespace nb::test {
namespace {

struct CameraTest : WorldTest {
  Object* target = nullptr;
  CameraTest() {
    target = &world.create("Bike");
    target->setPosition(Vec3(2.0f, 3.05f, 100.0f));
  }
  // Each view differs from the others in all offset axes and in pitch, so a wrong index shows:
  // view 1 has the offset (0.5, 7, -12) and a pitch of 16 degrees.
  BIKECamera& make(int views) {
    BIKECamera* cam = nullptr;
    world.instantiate(
        [&](Object& root) {
          root.name = "Main Camera";
          cam = &root.add<BIKECamera>();
          for (int i = 0; i < views; ++i) {
            const float f = static_cast<float>(i);
            cam->OffectTypes.push_back(Vec3(0.5f * f, 6.0f + f, -10.0f - 2.0f * f));
            cam->camRotations.push_back(Vec3(12.0f + 4.0f * f, 0.0f, 0.0f));
          }
        },
        Vec3(0.0f));
    cam->targetTrans = *target;
    return *cam;
  }
  static void expectNear(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
  }
};

TEST_F(CameraTest, ItRidesAtTheViewsOffsetWithAnAbsoluteHeightAndTheViewsFixedAngle) {
  BIKECamera& cam = make(3);
  frames(1);
  EXPECT_EQ(BIKECamera::Static.get(), &cam);
  Object& o = cam.object();
  expectNear(o.position(), Vec3(2.0f, 6.0f, 90.0f));
  EXPECT_LT(glm::distance(toEuler(o.rotation()), Vec3(12.0f, 0.0f, 0.0f)), 1e-3f);

  target->setPosition(Vec3(-3.0f, 40.0f, 250.0f));  // the bike's height does not matter
  cam.camIndex = 1;
  frames(1);
  // -3 + 0.5 = -2.5 and 250 - 12 = 238, with the height 7 taken from the view alone.
  expectNear(o.position(), Vec3(-2.5f, 7.0f, 238.0f));
  EXPECT_LT(glm::distance(toEuler(o.rotation()), Vec3(16.0f, 0.0f, 0.0f)), 1e-3f);
  // camIndex stays the same here, so a camera that refreshed its angles only on a change of view
  // would fail.
  cam.camRotations[1] = Vec3(20.0f, 5.0f, 0.0f);  // the same view, its angles edited
  frames(1);
  EXPECT_LT(glm::distance(toEuler(o.rotation()), Vec3(20.0f, 5.0f, 0.0f)), 1e-3f);
}

TEST_F(CameraTest, TheCameraButtonCyclesAllViewsButTheLast) {
  // cycle lists the camIndex expected after each press, starting from view 0.
  struct Case {
    int views;
    std::vector<int> cycle;
  };
  const Case cases[] = {
      {3, {1, 0, 1, 0, 1}},
      {2, {0, 0, 0}},
      {4, {1, 2, 0, 1, 2}},
      {0, {0, 0}},  // a setup fault: nothing reads past the arrays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.views);
    BIKECamera& cam = make(c.views);
    frames(1);
    for (int expected : c.cycle) {
      cam.ChangeCamera();
      frames(1);
      EXPECT_EQ(cam.camIndex, expected);
    }
    // The destroyed camera goes during the next frame, so each row begins without the last one's.
    world.destroy(cam.object());
    frames(1);
  }
}

TEST_F(CameraTest, AfterTheRideEndsItGlidesForwardForPointFourSecondsOnce) {
  BIKECamera& cam = make(3);
  Object& o = cam.object();
  frames(1);
  RaceRecord::isGameEnded = true;
  target->setPosition(Vec3(2.0f, 3.05f, 130.0f));  // the wreck slides on; the camera does not follow
  const Vec3 start = o.position();
  const Vec3 forward = o.forward();
  int gliding = 0;
  Vec3 last = start;
  for (int i = 0; i < 60; ++i) {
    frames(1);
    const Vec3 p = o.position();
    if (glm::distance(p, last) > 1e-5f) {
      ++gliding;
      // The step is 0.2 units a frame, not a second, so the length of the glide depends on the
      // frame rate.
      EXPECT_NEAR(glm::distance(p, last), 0.2f, 1e-4f);
      // A projection about as long as the step itself rules out sideways drift.
      EXPECT_GT(glm::dot(p - last, forward), 0.1999f);
    }
    last = p;
  }
  // 0.4 s of 1/60 s frames, the frame that schedules the stop included.
  EXPECT_GE(gliding, 24);
  EXPECT_LE(gliding, 25);
  EXPECT_FLOAT_EQ(BIKECamera::speed, 0.0f);

  // A resume: it follows again; a second ride end does not glide.
  RaceRecord::isGameEnded = false;
  frames(1);
  // Back behind the moved target: 130 - 10 = 120.
  expectNear(o.position(), Vec3(2.0f, 6.0f, 120.0f));
  RaceRecord::isGameEnded = true;
  // Half a second is longer than a whole glide, so a second one could not be missed.
  frames(30);
  expectNear(o.position(), Vec3(2.0f, 6.0f, 120.0f));
  EXPECT_TRUE(cam.justOnce);

  // The next race's camera glides again.
  world.destroy(o);
  frames(1);
  BIKECamera& next = make(3);
  frames(1);
  // speed is static and the last camera left it at 0, so a new camera has to restore it.
  // isGameEnded is still true, so this one glides at once.
  EXPECT_FLOAT_EQ(BIKECamera::speed, 0.2f);
  const Vec3 before = next.object().position();
  frames(1);
  EXPECT_NEAR(glm::distance(next.object().position(), before), 0.2f, 1e-4f);
}

TEST_F(CameraTest, WithNoTargetItGlidesAsAfterARideEnd) {
  BIKECamera& cam = make(2);
  // make() has set the target, so it is cleared before the first frame.
  cam.targetTrans = nullptr;
  frames(1);
  const Vec3 start = cam.object().position();
  frames(1);
  EXPECT_NEAR(glm::distance(cam.object().position(), start), 0.2f, 1e-4f);
}

}  // namespace
}  // namespace nb::test
