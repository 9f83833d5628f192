/*
 * Saves a numbered screenshot at a fixed window size when the developer presses a key. The number
 * is kept in the saved preferences, so counting carries on across runs.
 */
#include "menus/takeScreenShot.h"

#include "platform/core/log.h"
#include "platform/device/application.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "race/PrefKeys.h"

namespace nb {

std::string takeScreenShot::fileName(const std::string& res, int n) {
  return "ScreenShot-" + res + "-" + std::to_string(n) + ".png";
}

void takeScreenShot::onFrame() {
  if (!Application::developerKeys || !Input::keyWentDown(Key::G)) return;
  Screen::setResolution(kWidth, kHeight, false);
  // The size in the name is read back from Screen after the change. With folder "data" and n = 3,
  // a 640 by 1136 screen gives "data/ScreenShot-640X1136-3.png".
  resolution = std::to_string(Screen::width()) + "X" + std::to_string(Screen::height());
  const int n = PrefKeys::get(PrefKeys::number);
  const std::string name = fileName(resolution, n);
  const std::string& folder = Prefs::store().folder();
  const std::string path = folder.empty() ? name : folder + "/" + name;
  ScreenshotSink* sink = ScreenshotSink::current();
  if (!sink || !sink->writeScreenshot(path)) Log::errorf("Screenshot {} could not be saved", path);
  PrefKeys::set(PrefKeys::number, n + 1);
}

}  // namespace nb
