/*
 * Follows a coin from creation to removal, together with the magnet's effect on its pick-up box.
 * Setting moveToPlayer starts the flight: each frame the coin moves towards
 * playerBIKEControl::thisPosition, and once it reaches the bike or lies behind it, it plays the
 * coin sound and is destroyed. The magnet arrives as a pair of static events, while a static flag
 * tells coins created later that it is on. Only the last test builds a bike and lets the physics
 * join both sides; the others write the bike's static values themselves.
 */
#include "riding/coinControl.h"

#include "platform/physics/collider.h"
#include "race/RaceRecord.h"
#include "riding_fixture.h"

namespace nb::test {
namespace {

constexpr Vec3 kCoinBox{1.6f, 2.0f, 1.6f};

struct CoinTest : RidingTest {
  Object* coinSet = nullptr;
  CoinTest() {
    coinSet = &world.create("CoinSet");
    // The set stands away from the origin, so a mix-up of local and world positions would show in
    // the flight tests.
    coinSet->setPosition(Vec3(1.5f, 3.0f, 40.0f));
    // The coin sound plays on the sound controller's own source.
    auto& own = sound->object().add<AudioSource>();
    (void)own;
    sound->coinHitSound = AudioClip::silent("coinHit", 0.2);
  }
  // A coin of the set at a world position, with its pick-up box.
  coinControl& coin(const Vec3& at) {
    coinControl* c = nullptr;
    world.instantiate(
        [&](Object& root) {
          root.name = "Coin";
          root.tag = "coin";
          // The box and its size come before coinControl, because the coin keeps hold of this box
          // and must know the size to restore it after the magnet.
          auto& box = root.add<BoxCollider>();
          box.isTrigger = true;
          box.size = kCoinBox;
          c = &root.add<coinControl>();
        },
        at, kIdentityQuat, coinSet);
    return *c;
  }
  // Only for a coin whose box still exists: the handle is followed without a check.
  static Vec3 boxSize(const coinControl& c) { return c.box->size; }
};

TEST_F(CoinTest, TheMagnetEnlargesEveryCoinAlsoOnesCreatedDuringItAndOffRestoresThem) {
  coinControl& before = coin(Vec3(0.0f, 4.0f, 50.0f));
  EXPECT_EQ(before.box.get(), before.object().get<BoxCollider>());
  playerBIKEControl::switchOnMagnetPower.raise();
  EXPECT_TRUE(coinControl::isONMagetPower);
  EXPECT_EQ(boxSize(before), Vec3(9.0f));

  // This coin missed the event, so it can learn of the magnet only from the static flag.
  coinControl& during = coin(Vec3(0.0f, 4.0f, 60.0f));
  EXPECT_EQ(boxSize(during), Vec3(9.0f));

  playerBIKEControl::switchOFFMagnetPower.raise();
  EXPECT_FALSE(coinControl::isONMagetPower);
  EXPECT_EQ(boxSize(before), kCoinBox);
  EXPECT_EQ(boxSize(during), kCoinBox);  // its own size, not the magnet's it was created with
}

TEST_F(CoinTest, ATouchedCoinWhoseBoxIsGoneIgnoresTheMagnet) {
  coinControl& c = coin(Vec3(0.0f, 4.0f, 50.0f));
  world.destroy(*c.box);
  // A destroy takes effect at the end of the frame, so one has to pass before the events are
  // raised.
  frames(1);
  playerBIKEControl::switchOnMagnetPower.raise();
  playerBIKEControl::switchOFFMagnetPower.raise();
  EXPECT_FALSE(c.box);
  EXPECT_FALSE(coinControl::isONMagetPower);
}

TEST_F(CoinTest, AFlyingCoinMovesTwoUnitsAFrameTimesTheSpeedFactor) {
  struct Case {
    float factor;
    float step;
  };
  // The step is 2 times the factor: at 1.8 it is 3.6 a frame, or 10.8 after three, still far from
  // the bike some 50 units away.
  for (const Case& c : {Case{1.0f, 2.0f}, Case{1.8f, 3.6f}}) {
    SCOPED_TRACE(c.factor);
    playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, 0.0f);
    coinControl& k = coin(Vec3(3.0f, 4.0f, 50.0f));
    frames(1);
    const Vec3 start = k.object().position();
    EXPECT_EQ(start, Vec3(3.0f, 4.0f, 50.0f)) << "an untouched coin stays";
    k.moveToPlayer = true;
    playerBIKEControl::isDoubleSpeed = c.factor;
    for (int frame = 1; frame <= 3; ++frame) {
      frames(1);
      const Vec3 p = k.object().position();
      EXPECT_NEAR(glm::distance(p, start), c.step * static_cast<float>(frame), 1e-3f);
      // The cross product is zero when both vectors lie on one line. The distance check alone
      // would accept a step in a wrong direction.
      EXPECT_NEAR(glm::length(glm::cross(p - start, playerBIKEControl::thisPosition - start)), 0.0f, 1e-2f)
          << "straight towards the bike";
    }
    world.destroy(k.object());
    frames(1);
  }
}

TEST_F(CoinTest, ACoinThatReachesTheRidingBikePlaysTheCoinSoundOnceAndGoes) {
  playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, 38.0f);
  coinControl& c = coin(Vec3(1.5f, 4.0f, 44.0f));
  // The handle turns false once the coin is destroyed, which the loop and the checks below rely
  // on.
  Handle<Object> k = c.object();
  c.moveToPlayer = true;
  frames(1);
  EXPECT_TRUE(k);
  EXPECT_EQ(plays("coinHit"), 0);
  // The coin starts about 6.3 units away and flies 2 a frame, while the bike gains half a unit.
  // The bound of 20 frames makes a coin that never arrives fail the check instead of hanging the
  // test.
  for (int i = 0; i < 20 && k; ++i) {
    playerBIKEControl::thisPosition.z += 0.5f;  // the bike rides on
    frames(1);
  }
  EXPECT_FALSE(k);
  EXPECT_EQ(plays("coinHit"), 1);
  ASSERT_NE(recordingAudioBackend().last("coinHit"), nullptr);
  EXPECT_EQ(recordingAudioBackend().last("coinHit")->source, "SoundController");
}

TEST_F(CoinTest, ACoinAlreadyBehindTheBikeGoesOnTheFirstFlightFrame) {
  // The coin is 10 units from the bike, more than one step of 2 can cover, so it goes because it
  // is behind and not because it arrived.
  playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, 60.0f);
  coinControl& c = coin(Vec3(0.0f, 4.0f, 50.0f));
  Handle<Object> k = c.object();
  c.moveToPlayer = true;
  frames(1);
  EXPECT_FALSE(k);
  EXPECT_EQ(plays("coinHit"), 1);
}

TEST_F(CoinTest, TheRideEndRemovesEveryCoin) {
  Handle<Object> set(coinSet);
  Handle<Object> a = coin(Vec3(0.0f, 4.0f, 50.0f)).object();
  coinControl& flying = coin(Vec3(0.0f, 4.0f, 55.0f));
  flying.moveToPlayer = true;
  Handle<Object> b = flying.object();
  // The flying coin is 55 units away and cannot arrive within the one frame, so its removal
  // without a sound comes from the event.
  playerBIKEControl::thisPosition = Vec3(0.0f, 3.05f, 0.0f);
  playerBIKEControl::gameEnded.raise();
  frames(1);
  EXPECT_FALSE(a);
  EXPECT_FALSE(b);
  EXPECT_EQ(plays("coinHit"), 0);
  EXPECT_TRUE(set) << "only the coins go";
}

// The bike's side and the coin's together: the magnet collects a coin that rides well beside the
// bike, out of reach of its normal pick-up volume.
TEST_F(CoinTest, TheMagnetCollectsACoinBesideTheBike) {
  for (bool magnet : {false, true}) {
    SCOPED_TRACE(magnet ? "magnet" : "no magnet");
    Bike b = makeBike(Vec3(0.0f, 3.05f, 0.0f), [](Bike& bk) { bk.control->turnSpeed = 0.0f; });
    coinSet->setPosition(Vec3(0.0f));
    // The coin's normal box is 1.6 wide and ends at x = 4 - 0.8 = 3.2. The magnet's box is 9 wide
    // and reaches 4 - 4.5 = -0.5, past the middle of the bike.
    Handle<Object> k = coin(Vec3(4.0f, 3.8f, 0.0f)).object();
    if (magnet) pickup("Magnet", "Untagged", Vec3(0.0f, 3.8f, 0.0f));
    steps(10);
    EXPECT_EQ(RaceRecord::collectedCoinsCounts, magnet ? 50 : 0);
    EXPECT_EQ(static_cast<bool>(k), !magnet) << "a collected coin flies into the bike and goes";
    EXPECT_EQ(plays("coinHit"), magnet ? 1 : 0);
    if (k) world.destroy(*k);
    world.destroy(*b.root);
    steps(1);
    // The magnet flag, the coin total and the recorded sounds outlive the bike, so they are
    // cleared by hand before the next pass.
    playerBIKEControl::switchOFFMagnetPower.raise();
    RaceRecord::collectedCoinsCounts = 0;
    recordingAudioBackend().clear();
  }
}

}  // namespace
}  // namespace nb::test
