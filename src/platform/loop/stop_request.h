#pragma once
// The stop request both loops heed: Ctrl-C (SIGINT) or SIGTERM, or a call, asks the run to end
// after the frame under way, so it ends cleanly and the store is written. The headless loop, the
// window loop and the driver test it between frames.
namespace nb {

struct StopRequest {
  // Safe to call from a signal handler.
  static void request();
  static bool requested();
  static void clear();
  // SIGINT and SIGTERM ask for a stop.
  static void installSignals();
};

}  // namespace nb
