#pragma once
// How the driver finds what a script names on screen. The UI model and the physics register
// sources here: `tap NAME` asks the tap sources, in rank order, for the screen point of the
// active button or collider called NAME, and `text NAME` asks the text sources for the text of
// the UI text or 3D text called NAME. The first source that knows the name answers.
//
// Ranks: lower is asked first, which makes it "on top". UI buttons rank kUiRank (the source
// itself answers with the topmost button of that name), 3D colliders seen by a camera
// kWorldRank. The engine's own sources (addEngineSources) are there whenever a Driver exists:
//   "ui"       taps: the topmost active button on an object of that name, at its rectangle's
//              centre (UISystem::tapTarget); texts: the Text or TextMesh on an object of that
//              name, active objects first (UISystem::textOf);
//   "physics"  taps: the enabled collider on an active object of that name
//              (Physics::findCollider), at its box centre as the main camera sees it.
#include <functional>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace nb {

class DriverProbes {
 public:
  static constexpr int kUiRank = 0;
  static constexpr int kWorldRank = 100;

  // Sets `pixel` (screen pixels, origin top-left) and returns true when the source has an
  // active target called `name`.
  using TapSource = std::function<bool(World&, std::string_view name, Vec2& pixel)>;
  // Sets `text` and returns true when the source has a text object called `name`.
  using TextSource = std::function<bool(World&, std::string_view name, std::string& text)>;

  // Adding under an id that is already there replaces that source.
  static void addTapSource(std::string id, int rank, TapSource source);
  static void addTextSource(std::string id, int rank, TextSource source);
  // Removes the tap and text sources with this id.
  static void remove(std::string_view id);

  static bool findTap(World& world, std::string_view name, Vec2& pixel);
  static bool findText(World& world, std::string_view name, std::string& text);

  // Adds (again) the engine's own sources listed above.
  static void addEngineSources();
};

}  // namespace nb
