#pragma once
// The bridge to the maker's native plug-in: static methods of a plug-in class called by name with
// text arguments, and messages the plug-in sends back to a game object by that object's name (a
// method name and one text argument). A phone build would install a plug-in that crosses into the
// phone's runtime; the desktop installs its own that draws the plug-in's views in the window
// (web_views.h); tests install a recording one.
//
// Messages are queued when sent and taken by their receiver in its frame step, in the order they
// were sent, so a callback never runs inside the call that caused it. Main thread only.
// A fresh process state (StateRegistry::resetAll) drops the installed plug-in and the queue.
#include <string>
#include <string_view>
#include <vector>

namespace nb {

struct NativeMessage {
  std::string receiver;  // the name of the game object it is for
  std::string method;
  std::string arg;
};

class NativePlugin {
 public:
  virtual ~NativePlugin() = default;
  // Runs the static method `method` of `className`. False when the plug-in has no such class or
  // method, or the arguments do not fit it.
  virtual bool callStatic(const std::string& className, const std::string& method,
                          const std::vector<std::string>& args) = 0;
};

class NativeBridge {
 public:
  // Calls through the installed plug-in. With none installed, or when the plug-in refuses the
  // call, logs an error naming the class and method and returns false.
  static bool callStatic(const std::string& className, const std::string& method,
                         const std::vector<std::string>& args = {});
  static void install(NativePlugin* plugin);
  static NativePlugin* installed();

  // Queues a message for the game object called `receiver`.
  static void sendMessage(std::string receiver, std::string method, std::string arg = {});
  // Moves the first queued message for `receiver` into `out`; false when there is none.
  static bool takeMessage(std::string_view receiver, NativeMessage& out);
  // Messages still queued for anyone.
  static size_t pending();
};

}  // namespace nb
