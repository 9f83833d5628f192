// The shared bike motions' helpers: the kept rotation of a script's every-frame turn.
#include "riding/BikeBody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace nb {
namespace {

bool sameBits(const Quat& a, const Quat& b) { return std::memcmp(&a, &b, sizeof(Quat)) == 0; }

TEST(EulerMemoTest, GivesWhatEulerGivesForEveryChangeOfAngles) {
  struct Step {
    const char* what;
    float x, y, z;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Each step after the first follows the one before it: a repeat, then a change of each angle.
  const Step steps[] = {
      {"a wheel's step", 13.3f, 0.0f, 0.0f},
      {"the same step again", 13.3f, 0.0f, 0.0f},
      {"a longer frame", 26.6f, 0.0f, 0.0f},
      {"a yaw", 26.6f, 4.0f, 0.0f},
      {"a roll", 26.6f, 4.0f, -2.5f},
      {"the roll a ten-thousandth of a degree further", 26.6f, 4.0f, -2.5001f},
      {"riding straight", 0.0f, 0.0f, 0.0f},
      {"not a number", nan, 0.0f, 0.0f},
      {"a number again", 90.0f, 0.0f, 0.0f},
  };
  EulerMemo memo;
  for (const Step& s : steps) {
    const Quat got = memo(s.x, s.y, s.z);
    const Quat want = euler(s.x, s.y, s.z);
    EXPECT_TRUE(sameBits(got, want) || (std::isnan(s.x) && std::isnan(got.w))) << s.what;
  }
}

}  // namespace
}  // namespace nb
