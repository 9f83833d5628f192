/*
 * Keeps one process-wide settings object and one sink pointer in function-local statics; reset()
 * assigns defaults in place, so references from current() stay valid.
 */
#include "render_settings.h"

namespace nb {

namespace {
RenderSettings& settings() {
  static RenderSettings s;
  return s;
}
ScreenshotSink*& sink() {
  static ScreenshotSink* s = nullptr;
  return s;
}
}  // namespace

RenderSettings& RenderSettings::current() { return settings(); }
void RenderSettings::reset() { settings() = RenderSettings{}; }

ScreenshotSink* ScreenshotSink::current() { return sink(); }
void ScreenshotSink::setCurrent(ScreenshotSink* s) { sink() = s; }

}  // namespace nb
