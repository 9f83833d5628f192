// The window backend's entry point: the game looks it up by name when it loads this backend's
// module to open a window (platform/loop/window_loop.h).
#include "platform/loop/window_loop.h"

namespace nb {

extern "C" __attribute__((visibility("default"))) const WindowBackend* nb_window_backend() {
  static const WindowBackend backend{&runDesktop};
  return &backend;
}

}  // namespace nb
