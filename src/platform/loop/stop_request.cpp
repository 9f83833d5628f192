/*
 * One process-wide flag carries the stop request: a signal or a call sets it, and it stays set
 * until clear().
 */
#include "platform/loop/stop_request.h"

#include <csignal>

namespace nb {

namespace {
volatile std::sig_atomic_t g_stop = 0;

extern "C" void onStopSignal(int) { g_stop = 1; }
}  // namespace

void StopRequest::request() { g_stop = 1; }
bool StopRequest::requested() { return g_stop != 0; }
void StopRequest::clear() { g_stop = 0; }

void StopRequest::installSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}

}  // namespace nb
