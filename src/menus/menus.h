#pragma once
// The page menu of the menu scene "Menu": the page manager UIManager and the page protocol its
// pages follow.
//
// Every page of the page menu is a component on the page's root object with Open() and Close():
// Open() activates the root object and Close() deactivates it, and a page adds its own steps
// (the main menu reports its opening to the ad manager, the settings page re-applies the sound
// setting, the level page redraws its padlocks, the garage shows its bike, the store plays its
// next animator). The page manager shows one full page at a time; the store and loading pages
// open over the current one.
#include <concepts>

#include "menus/UIManager.h"

namespace nb {

template <class P>
concept MenuPageProtocol = requires(P& p) {
  { p.Open() } -> std::same_as<void>;
  { p.Close() } -> std::same_as<void>;
};

}  // namespace nb
