/*
 * Builds the splash scene and the main menu scene, and supplies the button helpers that other 3D
 * screens share. A button is a textured box with a collider of the same size, while its label is
 * separate text on a canvas placed to match. The main menu creates its camera and root first,
 * because the menu's keys, the garage screens and the level choosers are all built on them.
 */
#include "content/MainMenuScene.h"

#include <algorithm>
#include <memory>
#include <string>

#include "content/LevelChooserScreens.h"
#include "content/GarageScreens.h"
#include "content/PageWidgets.h"
#include "content/meshes.h"
#include "menus/MainMenu.h"
#include "menus/SpalshScreen.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"

namespace nb::content {

namespace {

// `labelAt` is entered by hand and must follow `at`: 10 units out, one unit shows as 62.5 pixels,
// so (-2.6, -1.4) becomes about (-162, -87). Move a button and its label needs the same change.
struct MenuButton {
  const char* name;
  const char* label;
  Vec2 labelAt;  // where the button's centre shows on a 1280x720 screen, from the screen's centre
  Vec3 at;
  Vec4 normal, pressed;
};

// The four buttons stand on a panel 10 units in front of the UI camera.
constexpr MenuButton kButtons[4] = {
    {"Play", "PLAY", {0.0f, 75.0f}, {0.0f, 1.2f, 10.0f}, {0.15f, 0.6f, 0.2f, 1.0f}, {0.4f, 0.95f, 0.45f, 1.0f}},
    {"more", "MORE", {-162.0f, -87.0f}, {-2.6f, -1.4f, 10.0f}, {0.25f, 0.3f, 0.55f, 1.0f}, {0.5f, 0.6f, 0.95f, 1.0f}},
    {"Share", "SHARE", {0.0f, -87.0f}, {0.0f, -1.4f, 10.0f}, {0.45f, 0.3f, 0.55f, 1.0f}, {0.8f, 0.6f, 0.95f, 1.0f}},
    {"Store", "STORE", {162.0f, -87.0f}, {2.6f, -1.4f, 10.0f}, {0.7f, 0.5f, 0.1f, 1.0f}, {1.0f, 0.8f, 0.3f, 1.0f}},
};
constexpr Vec3 kPlaySize{4.0f, 1.6f, 0.3f};
constexpr Vec3 kSmallSize{2.2f, 1.0f, 0.3f};

}  // namespace

TexturePtr buttonTexture(const char* name, const Vec4& c) {
  constexpr int kW = 64, kH = 32;
  auto tex = std::make_shared<Texture>();
  tex->name = name;
  tex->width = kW;
  tex->height = kH;
  tex->repeat = false;
  tex->pixels.resize(static_cast<size_t>(kW * kH * 4));
  // With painting switched off the caller still gets a texture with its name, size and full pixel
  // buffer, just without the colours.
  if (!texturesPainted()) return tex;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool frame = x < 3 || y < 3 || x >= kW - 3 || y >= kH - 3;
      const float k = frame ? 1.0f : 0.8f;
      uint8_t* p = &tex->pixels[static_cast<size_t>((y * kW + x) * 4)];
      // The 3 texel frame is the colour plus 0.2, the inside is 0.8 of it: red 0.15 gives 89 on
      // the frame and 30 inside. The cap at 1 matters for bright colours, since 1.0 + 0.2 would
      // give 306, too large for a byte.
      p[0] = static_cast<uint8_t>(255.0f * std::min(1.0f, c.r * k + (frame ? 0.2f : 0.0f)));
      p[1] = static_cast<uint8_t>(255.0f * std::min(1.0f, c.g * k + (frame ? 0.2f : 0.0f)));
      p[2] = static_cast<uint8_t>(255.0f * std::min(1.0f, c.b * k + (frame ? 0.2f : 0.0f)));
      p[3] = 255;
    }
  return tex;
}

// `name` goes to the child object, its mesh and its material. Screens later fetch the button with
// findChild by this name, so it should be unique under `parent`.
MeshRenderer& addScreenButton(Object& parent, const std::string& name, const Vec3& at, const Vec3& size,
                              const TexturePtr& face) {
  Object& button = parent.addChild(name);
  button.setLocalPosition(at);
  MeshBuilder mb(name);
  mb.box(Vec3(0.0f), size, Vec4(1.0f));
  MeshRenderer& r = button.add<MeshRenderer>();
  r.mesh = mb.build();
  r.materials = {vertexColorMaterial(name, BlendMode::Opaque, true)};
  r.ownMaterial().texture = face;
  button.add<BoxCollider>().size = size;
  return r;
}

screen3d::ButtonLook addButton3D(Object& parent, const char* name, const Vec3& at, const Vec3& size, const Vec4& normal,
                                 const Vec4& pressed) {
  // Index 0 is the normal face, which the button starts with, and index 1 the pressed one. Both
  // are returned with the renderer so that the caller can swap them.
  const std::array<TexturePtr, 2> faces{buttonTexture(name, normal), buttonTexture(name, pressed)};
  return {addScreenButton(parent, name, at, size, faces[0]), faces};
}

void buildSplash(World& world) {
  Object& cam = world.create("Main Camera");
  cam.tag = "MainCamera";
  cam.add<Camera>();
  Object& canvas = world.create("SplashCanvas");
  canvas.add<Canvas>().scaleMode = CanvasScaleMode::FitInside;
  Object& root = canvas.addChild("SpalshScreen");
  SpalshScreen& splash = root.add<SpalshScreen>();
  Text& logo = widgets::addText(root, "logo", "NITRO BRAWL", 96.0f, {0.0f, 0.0f}, {1000.0f, 140.0f});
  logo.color = widgets::kGold;
  splash.logo = logo.object();
}

void buildMainMenu(World& world) {
  MainMenu::developerPageUrl = kDeveloperPageUrl;
  Object& cam = world.create("uiCamera");
  cam.tag = "MainCamera";
  Camera& camera = cam.add<Camera>();
  cam.add<screen3d::FitWidth>();  // every 3D screen keeps its width in a narrower window

  Object& root = world.create("MainMenu");
  MainMenu& menu = root.add<MainMenu>();
  menu.uiCamera = camera;
  // The buttons' labels, drawn over their faces; they take no pointer, the colliders do.
  Object& labels = root.addChild("MainMenuLabels");
  labels.add<Canvas>().scaleMode = CanvasScaleMode::FitInside;
  // The height test picks the font size: only "Play" sits above the centre, so it gets 54 and the
  // lower row 30.
  for (const MenuButton& b : kButtons)
    widgets::addText(labels, std::string(b.name) + "Label", b.label, b.at.y > 0.0f ? 54.0f : 30.0f, b.labelAt,
                     {240.0f, 70.0f});
  widgets::addText(labels, "MainMenuTitle", "NITRO BRAWL", 64.0f, {0.0f, 250.0f}, {900.0f, 90.0f}).color = widgets::kGold;
  widgets::addText(labels, "MainMenuHint", "ESC  QUIT", 20.0f, {0.0f, -300.0f}, {400.0f, 30.0f});
  // A dark backdrop behind the buttons hides the garage's showroom while the main menu shows (it
  // takes no taps: no collider).
  MeshBuilder backdrop("MainMenuBackdrop");
  // At 11 units out a 16:9 view is about 22.5 x 12.7 units, so 24 x 14 covers it with a margin
  // while staying behind the buttons at 10.
  backdrop.box(Vec3(0.0f), Vec3(24.0f, 14.0f, 0.2f), Vec4(0.07f, 0.08f, 0.12f, 1.0f));
  MeshRenderer& back = root.addChild("MainMenuBackdrop").add<MeshRenderer>();
  back.object().setLocalPosition(Vec3(0.0f, 0.0f, 11.0f));
  back.mesh = backdrop.build();
  back.materials = {vertexColorMaterial("MainMenuBackdrop", BlendMode::Opaque, true)};
  for (int i = 0; i < 4; ++i) {
    const MenuButton& b = kButtons[i];
    const screen3d::ButtonLook look = addButton3D(root, b.name, b.at, i == 0 ? kPlaySize : kSmallSize, b.normal, b.pressed);
    // This order must match kButtons, as one index picks the button, its texture pair and its
    // renderer slot: i = 1 is "more", filling moreTexture and menuButtonRenders[1].
    std::array<TexturePtr, 2>* set[4] = {&menu.playTexture, &menu.moreTexture, &menu.shareTexture, &menu.storeTexture};
    *set[i] = look.textures;
    menu.menuButtonRenders[static_cast<size_t>(i)] = look.render;
  }
  // The keys: the focus starts on "Play"; the arrows move it among the four.
  screen3d::ScreenKeys& keys = screen3d::addScreenKeys(root, camera, menu);
  // The name test compares pointers, which works because `b` refers into kButtons itself, so it
  // holds for the first entry. The buttons must already exist, as the findChild result is
  // dereferenced directly.
  for (const MenuButton& b : kButtons) keys.add(*root.findChild(b.name), b.name == kButtons[0].name);
  // The garage must come before the choosers, which look up its objects by name while they are
  // being built.
  buildGarageScreens(world, menu, camera);
  buildLevelChoosers(world, camera, root);
}

}  // namespace nb::content
