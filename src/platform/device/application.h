#pragma once
// Application services: opening a link in the system browser (the rate button's store page, the
// house ad, the more-games tiles), quitting with an exit code (the back key on the main menu),
// keeping the screen awake, full-screen on and off, and whether the device is connected (the ad
// manager and the feed reader skip their work offline).
//
// The flags are class-wide fields: the game writes them, the window follows them every frame, the
// app's loop reads the quit request after each frame, and the driver and inspector can read them
// by name ("Application.fullScreen").
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/state.h"

namespace nb {

// Starts the program that opens a link; argv is {"xdg-open", link}. True when it was started.
using LinkLauncher = std::function<bool(const std::vector<std::string>& argv)>;
// True when the device has a connection.
using NetworkProbe = std::function<bool()>;

class Application {
 public:
  // --- links
  // Opens an http, https or market link. Anything else is logged and refused, as are links with
  // control characters or spaces in them. The link goes to xdg-open as one argument, with no
  // shell in between. False when refused or when the opener could not be started.
  static bool openURL(std::string_view link);
  static bool isOpenableLink(std::string_view link);
  // Replaces the launcher (tests); an empty one restores the real one.
  static void setLinkLauncher(LinkLauncher launcher);

  // --- quitting
  // Asks the app to end after this frame with `exitCode`. The first request's code stands.
  static void quit(int exitCode = 0);
  NB_STATIC(Application, bool, quitRequested, false);
  NB_STATIC(Application, int, exitCode, 0);
  // The player asked to leave (the window's close button, Ctrl+Q): a scene that asks "quit?"
  // listens to quitAsked and shows its question, and quits (0) when the answer is yes. With no
  // listener the app quits at once with 0. Raised with no sender.
  static void askToQuit();
  NB_STATIC(Application, Event<NoArgs>, quitAsked);

  // --- the screen
  NB_STATIC(Application, bool, keepScreenAwake, false);
  NB_STATIC(Application, bool, fullScreen, false);

  // --- developer keys
  // The game's developer keys (free coins, deleting every saved key, screenshots) answer only
  // while this is on (--developer on the command line). A phone has no such keys, but a desktop
  // player's keyboard does, and D, which wipes the store, is also the steer-right key there.
  NB_STATIC(Application, bool, developerKeys, false);

  // --- the connection
  // Set by the app from its --offline flag: the device then counts as having no connection.
  NB_STATIC(Application, bool, offline, false);
  static bool isConnected();
  // Replaces the interface probe (tests); an empty one restores the real one.
  static void setNetworkProbe(NetworkProbe probe);
};

}  // namespace nb
