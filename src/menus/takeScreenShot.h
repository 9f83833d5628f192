#pragma once
// The developer's screenshot key: G sets the screen to 640 x 1136, windowed, and saves the picture
// as "ScreenShot-640X1136-n.png" in the data folder, n counting up under the saved key "number".
// A developer key: it answers only while Application.developerKeys is on (--developer).
#include <string>

#include "platform/core/object.h"

namespace nb {

class takeScreenShot : public Component {
 public:
  NB_COMPONENT(takeScreenShot)
  static constexpr int kWidth = 640;
  static constexpr int kHeight = 1136;

  // "ScreenShot-" + resolution + "-" + n + ".png".
  static std::string fileName(const std::string& resolution, int n);

  void onFrame() override;

 private:
  std::string resolution;
};

}  // namespace nb
