#pragma once
// The 3D front end's first two scenes: the splash ("Splash", reached from the page menu's main
// menu page) and the 3D main menu ("MainMenu").
#include <string>

#include "menus/Screen3D.h"
#include "platform/core/world.h"
#include "platform/render/material.h"

namespace nb::content {

inline constexpr const char* kSplashScene = "Splash";
inline constexpr const char* kMainMenuScene = "MainMenu";
// The maker's developer page that "more" and "RateUs" open.
inline constexpr const char* kDeveloperPageUrl = "https://nitrobrawl.example/developer";

// A button face for the 3D menu: a flat colour with a lighter frame (the pressed face is the
// brighter colour).
TexturePtr buttonTexture(const char* name, const Vec4& c);
// A 3D menu button under `parent`: a box named `name` at local `at`, of `size`, with its collider
// (the name a tap picks), showing its normal face; returns its renderer and faces.
screen3d::ButtonLook addButton3D(Object& parent, const char* name, const Vec3& at, const Vec3& size, const Vec4& normal,
                                 const Vec4& pressed);

void buildSplash(World& world);
// The 3D main menu and, hidden, the screens it leads to.
void buildMainMenu(World& world);

// A 3D button under `parent` with one face (buttonTexture): a box of `size` at local `at` showing `face`, with a collider of
// the same size named `name`, which is what a tap's ray finds.
MeshRenderer& addScreenButton(Object& parent, const std::string& name, const Vec3& at, const Vec3& size,
                              const TexturePtr& face);

}  // namespace nb::content
