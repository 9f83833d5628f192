#pragma once
// The 3D front end's first two scenes: the splash ("Splash", reached from the page menu's main
// menu page) and the 3D main menu ("MainMenu").
#include <string>

#include "platform/core/world.h"
#include "platform/render/material.h"

namespace nb {
class MeshRenderer;
}

namespace nb::content {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMainMenuScene = "MainMenu";
// The maker's developer page that "more" and "RateUs" open.
inline constexpr const char* kDeveloperPageUrl = "https://nitrobrawl.example/developer";

void buildSplash(World& world);
// The 3D main menu and, hidden, the screens it leads to.
void buildMainMenu(World& world);

// The 3D screens' buttons: a face of one colour with a lighter frame (64 x 32 pixels).
TexturePtr screenButtonTexture(const char* name, const Vec4& color);
// A 3D button under `parent`: a box of `size` at local `at` showing `face`, with a collider of
// the same size named `name`, which is what a tap's ray finds.
MeshRenderer& addScreenButton(Object& parent, const std::string& name, const Vec3& at, const Vec3& size,
                              const TexturePtr& face);

}  // namespace nb::content
