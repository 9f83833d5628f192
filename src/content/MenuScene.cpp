/*
 * Builds the 2D menu scene: the pages on one canvas, the garage's 3D set, and behind them the
 * backdrop race. buildMenuScene creates the UIManager first, because the page builders bind their
 * buttons to it, then stores each finished page in one of its fields. A page builder lays out its
 * widgets, fills the page component's handles with the texts and images it works on, sets up the
 * keys and leaves the page inactive. The garage is built in two steps, its page first and then the
 * 3D set, which fills the rest of that page's handles. Icons are drawn in code, once, and shared
 * as sprites.
 */
#include "content/MenuScene.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "content/DesktopSettingsPanel.h"
#include "content/GameServiceButtons.h"
#include "content/HudTemplates.h"
#include "content/LevelRowFocus.h"
#include "content/MainMenuScene.h"
#include "content/MenuAttractRace.h"
#include "content/PageWidgets.h"
#include "content/PlayerBikeTemplates.h"
#include "content/SocialPanels.h"
#include "content/toast_view.h"
#include "content/meshes.h"
#include "menus/LevelselectionPage.h"
#include "menus/LoadingPage.h"
#include "menus/LoadingSpin.h"
#include "menus/MenuPage.h"
#include "menus/SettingPage.h"
#include "menus/StorePage.h"
#include "menus/UIManager.h"
#include "menus/UpgradePage.h"
#include "menus/takeScreenShot.h"
#include "platform/render/camera.h"
#include "platform/render/render_settings.h"
#include "platform/render/renderer.h"
#include "platform/ui/page_keys.h"
#include "platform/ui/ui.h"
#include "race/UpdateMyCoins.h"
#include "riding/SoundController.h"

namespace nb::content {

namespace {

using namespace widgets;

// Partly transparent, so the backdrop race shows faintly through the menu column, the bike's stats
// and the coin box.
const Vec4 kColumn{0.04f, 0.05f, 0.07f, 0.78f};
const Vec4 kTour{0.42f, 0.24f, 0.62f, 0.95f};  // the way into the 3D front end stands apart
const Vec4 kGrey{0.7f, 0.72f, 0.78f, 1.0f};
// The level tiles take their theme's colour: snow, city, desert (level mod 3).
const Vec4 kThemeTile[3] = {{0.35f, 0.55f, 0.75f, 1.0f}, {0.3f, 0.34f, 0.42f, 1.0f}, {0.72f, 0.52f, 0.25f, 1.0f}};
// Same order as kThemeTile, since both are indexed by level mod 3: level 1 is CITY, level 2 DESERT
// and level 3 SNOW. Change the two together.
const char* const kThemeName[3] = {"SNOW", "CITY", "DESERT"};

// The menu column places its buttons 88 apart, so this height of 78 leaves a gap of 10 between
// them.
constexpr Vec2 kMenuButtonSize{340.0f, 78.0f};

// ---- icons, drawn white so an image's colour tints them
// Coverage of a 64x64 icon from a test of points in icon units (0..64, y up), 4x4 samples a pixel.
TexturePtr iconTexture(const char* name, const std::function<bool(float, float)>& inside) {
  constexpr int kSize = 64;
  TexturePtr tex = squareTexture(name, kSize);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      // Counts how many of the pixel's 16 sample points lie inside the shape. The samples sit at
      // 0.125, 0.375, 0.625 and 0.875 of the pixel each way, so none falls on a pixel's border.
      int hits = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx)
          hits += inside(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                         static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f)
                      ? 1
                      : 0;
      // The first row of the pixels is the top of the picture; icon units count y up.
      uint8_t* p = &tex->pixels[static_cast<size_t>(((kSize - 1 - y) * kSize + x) * 4)];
      // The colour stays white even where the pixel is fully transparent; only alpha carries the
      // shape. Filtering between neighbouring pixels then gives no dark fringe, and tinting works
      // by plain multiplication.
      p[0] = p[1] = p[2] = 255;
      // 16 hits give 255 and 8 give 127, so edges come out smooth. The product is at most 4080 and
      // is worked out as an int before the cast to a byte.
      p[3] = static_cast<uint8_t>(hits * 255 / 16);
    }
  return tex;
}

// The borders count as inside on all four sides, so boxes that share an edge join without a gap.
bool inBox(float x, float y, float x0, float y0, float x1, float y1) { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }

SpritePtr padlockSprite() {
  // The static makes the texture on the first call only; the level tiles and the garage's price
  // panel then share one sprite.
  static SpritePtr s = makeSprite("padlock", iconTexture("padlock", [](float x, float y) {
                                    const float r = std::hypot(x - 32.0f, y - 36.0f);
                                    // The upper half of a ring around (32, 36). At y = 36 it spans
                                    // x 17 to 23 and 41 to 47, exactly the width of the two legs,
                                    // so the arch runs on into them.
                                    const bool shackle = y >= 36.0f && r >= 9.0f && r <= 15.0f;
                                    // The legs reach down to y = 30 while the body's top is at 32;
                                    // the overlap of 2 joins shackle and body.
                                    const bool legs = y >= 30.0f && y < 36.0f && (std::abs(x - 20.0f) <= 3.0f ||
                                                                                  std::abs(x - 44.0f) <= 3.0f);
                                    // A round hole with a slot below it. It is taken out of the
                                    // body alone, so it shows as a transparent hole through which
                                    // the tile or panel behind is seen.
                                    const bool keyhole = std::hypot(x - 32.0f, y - 22.0f) <= 4.0f ||
                                                         inBox(x, y, 30.5f, 12.0f, 33.5f, 22.0f);
                                    return shackle || legs || (inBox(x, y, 12.0f, 4.0f, 52.0f, 32.0f) && !keyhole);
                                  }));
  return s;
}

// The loudspeaker shared by the sound-on and sound-off icons. It ends at x = 32, which leaves the
// right half of the icon for the waves or the cross.
bool speaker(float x, float y) {
  const bool box = inBox(x, y, 6.0f, 24.0f, 18.0f, 40.0f);
  // The cone widens from the box to x = 32.
  const float half = 8.0f + (x - 18.0f) * (12.0f / 14.0f);
  // The half height is 8 at x = 18, matching the box's 24 to 40, and 20 at x = 32, so the cone's
  // mouth runs from y = 12 to 52.
  const bool cone = x >= 18.0f && x <= 32.0f && std::abs(y - 32.0f) <= half;
  return box || cone;
}

SpritePtr soundOnSprite() {
  static SpritePtr s = makeSprite("soundOn", iconTexture("soundOn", [](float x, float y) {
                                    const float r = std::hypot(x - 32.0f, y - 32.0f);
                                    // A wedge opening to the right from the icon's centre, about
                                    // 48 degrees up and down. It cuts the two rings below into
                                    // arcs, the nearer of which begins beyond x = 38, clear of the
                                    // cone.
                                    const bool ahead = x > 34.0f && std::abs(y - 32.0f) < (x - 32.0f) * 1.1f;
                                    const bool waves = ahead && ((r >= 10.0f && r <= 14.0f) || (r >= 19.0f && r <= 23.0f));
                                    return speaker(x, y) || waves;
                                  }));
  return s;
}

SpritePtr soundOffSprite() {
  static SpritePtr s = makeSprite("soundOff", iconTexture("soundOff", [](float x, float y) {
                                    const float u = x - 48.0f, v = y - 32.0f;
                                    // Two diagonal strokes around (48, 32), cut off by a square
                                    // reaching 10 each way, so the cross runs from x = 38 to 58
                                    // and does not touch the cone.
                                    const bool cross = std::abs(u) <= 10.0f && std::abs(v) <= 10.0f &&
                                                       (std::abs(u - v) <= 3.0f || std::abs(u + v) <= 3.0f);
                                    return speaker(x, y) || cross;
                                  }));
  return s;
}

// Every menu button clicks as it is pressed.
Button& clicks(Button& b) {
  // The sound is a handler of its own beside the button's action, which callers attach afterwards
  // with bind or, as WORLD TOUR does, a second onClick. Returning the same button lets them chain
  // that call.
  b.onClick([] { SoundController::playClickIfThere(); });
  return b;
}

Text& label(Object& parent, const std::string& name, const std::string& text, float fontSize, const Vec2& anchor,
            const Vec2& position, const Vec2& size, TextAnchor align, const Vec2& pivot = Vec2(0.5f)) {
  // For texts that need their own anchor, pivot or alignment. With anchor and pivot both on the
  // left or right edge, `position` is the distance from that edge, as for the coin count, which
  // ends 18 short of its box's right side.
  return boldText(uiObject(parent, name, anchor, position, size, pivot), text, fontSize, align, false);
}

// ---------------------------------------------------------------- the pages

MenuPage& mainMenuPage(Object& canvas, UIManager& m) {
  Object& root = canvas.addChild("MenuPage");
  // Stretched over the whole canvas, so the column can hang on the left edge and the service
  // buttons in the top right corner of the same page.
  root.add<RectTransform>().stretch();
  MenuPage& page = root.add<MenuPage>();
  Object& column = uiObject(root, "MenuColumn", {0.0f, 0.5f}, {40.0f, 0.0f}, {420.0f, 640.0f}, {0.0f, 0.5f});
  // Being a raycast target, the column itself takes a tap that lands between two buttons.
  addImage(column, kColumn, "rounded").setRaycastTarget(true);
  addText(column, "Title", "NITRO BRAWL", 50.0f, {0.0f, 240.0f}, {400.0f, 80.0f}).color = kGold;
  addText(column, "Tagline", "RIDE. BRAWL. BURN NITROUS.", 20.0f, {0.0f, 190.0f}, {400.0f, 30.0f}).color = kGrey;
  Button& play = clicks(addButton(column, "ShowLevelSelectionPage", "PLAY", {0.0f, 110.0f}, kGo, kMenuButtonSize, 38.0f));
  play.bind<&UIManager::ShowLevelSelectionPage>(m);
  clicks(addButton(column, "ShowUpgradePage", "GARAGE", {0.0f, 22.0f}, kNeutral, kMenuButtonSize))
      .bind<&UIManager::ShowUpgradePage>(m);
  clicks(addButton(column, "ShowSettingPage", "SETTINGS", {0.0f, -66.0f}, kNeutral, kMenuButtonSize))
      .bind<&UIManager::ShowSettingPage>(m);
  clicks(addButton(column, "ShowStorePage", "STORE", {0.0f, -154.0f}, kNeutral, kMenuButtonSize))
      .bind<&UIManager::ShowStorePage>(m);
  // The way into the 3D front end: its splash, then its own main menu, garage and environment races.
  World& world = canvas.world();
  // The lambda keeps a reference to the world, so the world has to outlive the button; it does, as
  // the button's object belongs to that same world.
  clicks(addButton(column, "LoadSplash", "WORLD TOUR", {0.0f, -242.0f}, kTour, kMenuButtonSize))
      .onClick([&world] { world.loadScene(kSplashScene); });
  addText(column, "QuitHint", "ESC  QUIT", 18.0f, {0.0f, -303.0f}, {400.0f, 24.0f}).color = kGrey;
  // Keys: Return plays, the arrows move among the buttons; Escape is the back key of the
  // exit prompt (buildExitPrompt), which no page of the menu takes for itself here.
  PageKeys& keys = root.add<PageKeys>();
  // Play is the page's one key binding here; backButton is left unset so that Escape stays free
  // for the exit prompt.
  keys.defaultButton = play;
  gameServiceButtons(root, ServiceButtonsPlace::TopRight);
  root.setActive(false);
  addServicePanels(root, PanelsLayout::RightColumn);
  return page;
}

LevelselectionPage& levelPage(Object& canvas) {
  // page() hands back the inner panel. Its parent is the page's root, which carries the page
  // component and the keys and is the object switched on and off.
  Object& panel = page(canvas, "LevelselectionPage", "SELECT LEVEL", kGold, {1220.0f, 580.0f});
  Object& root = *panel.parent();
  LevelselectionPage& p = root.add<LevelselectionPage>();

  // The scroll position is the unlock count over the number of levels. The row leads in by
  // kLead, which is just enough for the highest open level to be in view at that position, from
  // level 1 (near the left edge) to level 15 (the end of the row).
  constexpr float kViewWidth = 1160.0f;
  constexpr float kStep = kLevelTileSize.x + kLevelTileGap;
  constexpr float kLead = 180.0f;
  // A lead at both ends and one gap fewer than there are tiles. The first tile starts at 180 and
  // the last one ends 180 before the right end of the row.
  constexpr float contentWidth = 2.0f * kLead + kLevelCount * kLevelTileSize.x + (kLevelCount - 1) * kLevelTileGap;
  Object& view = uiObject(panel, "Levels", {0.5f, 0.5f}, {0.0f, 20.0f}, {kViewWidth, kLevelTileSize.y + 40.0f});
  // The row is wider than the view; without clipping the tiles would spill over the panel's sides.
  view.get<RectTransform>()->setClipsChildren(true);
  Object& list = uiObject(view, "LevelsParent", {0.0f, 0.5f}, {0.0f, 0.0f}, {contentWidth, kLevelTileSize.y + 40.0f},
                          {0.0f, 0.5f});
  // Levels count from 1, as the names, the labels and SelectLevel's argument do; only the tile's x
  // takes n - 1.
  for (int n = 1; n <= kLevelCount; ++n) {
    Object& tile = uiObject(list, "SelectLevel" + std::to_string(n), {0.0f, 0.5f},
                            {kLead + static_cast<float>(n - 1) * kStep, 0.0f},
                            kLevelTileSize, {0.0f, 0.5f});
    addImage(tile, kThemeTile[n % 3], "rounded").setRaycastTarget(true);
    // The level number is bound along with the method, so one SelectLevel serves the whole row.
    clicks(tile.add<Button>()).bind<&LevelselectionPage::SelectLevel>(p, n);
    // This name and the padlock's come from LevelselectionPage's own constants; keep using them,
    // so a rename there also reaches the tiles.
    label(tile, LevelselectionPage::kLevelNoName, "Level   " + std::to_string(n), 30.0f, {0.5f, 1.0f}, {0.0f, -40.0f},
          {190.0f, 44.0f}, TextAnchor::MiddleCenter);
    label(tile, "Number", std::to_string(n), 96.0f, {0.5f, 0.5f}, {0.0f, -10.0f}, {190.0f, 110.0f},
          TextAnchor::MiddleCenter);
    label(tile, "Theme", kThemeName[n % 3], 20.0f, {0.5f, 0.0f}, {0.0f, 26.0f}, {190.0f, 30.0f}, TextAnchor::MiddleCenter)
        .color = Vec4(1.0f, 1.0f, 1.0f, 0.75f);
    // The padlock covers the tile; a tap on it still reaches the tile's button, which then does
    // nothing.
    Object& lock = tile.addChild(LevelselectionPage::kLockName);
    lock.add<RectTransform>().stretch();
    // Neither this image nor the padlock's is made a raycast target, which is what lets the tap
    // through to the tile. The lock is built showing on all the tiles, level 1 included.
    addImage(lock, Vec4(0.0f, 0.0f, 0.0f, 0.72f), "rounded");
    addImage(uiObject(lock, "Padlock", {0.5f, 0.5f}, {0.0f, -10.0f}, {84.0f, 84.0f}), kWhite, padlockSprite());
  }
  p.LevelsParent = list;

  Object& bar = uiObject(panel, "HoriZontalBar", {0.5f, 0.5f}, {0.0f, -150.0f}, {kViewWidth, 22.0f});
  addImage(bar, Vec4(1.0f, 1.0f, 1.0f, 0.12f), "rounded");
  Scrollbar& scroll = bar.add<Scrollbar>();
  Object& handle = bar.addChild("Handle");
  // The transform has to exist before the handle is given to the scrollbar below.
  handle.add<RectTransform>();
  addImage(handle, kGold, "rounded");  // lets the pointer through to the scrollbar
  scroll.handle = *handle.get<RectTransform>();
  scroll.content = *list.get<RectTransform>();
  // The handle's share of the bar is the share of the row in view: a row three times as wide as
  // the view would give a third. It follows the tile sizes and the level count through
  // contentWidth.
  scroll.setSize(kViewWidth / contentWidth);
  p.HoriZontalBar = scroll;

  Button& back = clicks(addButton(panel, "ShowMenu", "BACK", {-470.0f, -235.0f}, kNeutral, {220.0f, 70.0f}));
  back.bind<&LevelselectionPage::ShowMenu>(p);
  // Keys: the focus starts on the highest open level and the row follows it; Escape goes back.
  PageKeys& keys = root.add<PageKeys>();
  // No defaultButton is set here, as the starting focus depends on which levels are open;
  // LevelRowFocus gets these keys and sees to it.
  keys.backButton = back;
  LevelRowFocus& focus = root.add<LevelRowFocus>();
  focus.keys = keys;
  focus.LevelsParent = list;
  // The same scrollbar as the page's HoriZontalBar, so the page's scroll position and the focus's
  // act on one row.
  focus.bar = scroll;
  focus.view = *view.get<RectTransform>();
  addText(panel, "Hint", "FINISH A LEVEL TO OPEN THE NEXT", 22.0f, {120.0f, -235.0f}, {700.0f, 40.0f}).color = kGrey;
  root.setActive(false);
  return p;
}

SettingPage& settingPage(Object& canvas) {
  Object& panel = page(canvas, "SettingPage", "SETTINGS", kWhite, {760.0f, 560.0f});
  Object& root = *panel.parent();
  SettingPage& p = root.add<SettingPage>();
  // The sprites go in before the widgets, because the icon below takes its first picture from
  // SoundOn. Icon and caption are both built in their "on" state.
  p.SoundOn = soundOnSprite();
  p.SoundOff = soundOffSprite();

  Object& sound = uiObject(panel, "OnSoundClick", {0.5f, 0.5f}, {0.0f, 130.0f}, {400.0f, 96.0f});
  addImage(sound, kNeutral, "rounded").setRaycastTarget(true);
  clicks(sound.add<Button>()).bind<&SettingPage::OnSoundClick>(p);
  Object& icon = uiObject(sound, "SoundImage", {0.0f, 0.5f}, {30.0f, 0.0f}, {64.0f, 64.0f}, {0.0f, 0.5f});
  p.SoundImage = addImage(icon, kWhite, p.SoundOn);
  p.SoundTxt = label(sound, "SoundTxt", SettingPage::kSoundOnLabel, 34.0f, {0.0f, 0.5f}, {120.0f, 0.0f},
                     {260.0f, 60.0f}, TextAnchor::MiddleLeft, {0.0f, 0.5f});

  // The desktop's own settings: full screen, and the music and effects volumes.
  DesktopSettingsPanel& desk = panel.add<DesktopSettingsPanel>();
  constexpr Vec2 kStepSize{64.0f, 64.0f};
  label(panel, "FullScreenLabel", "FULL SCREEN", 30.0f, {0.5f, 0.5f}, {-140.0f, 30.0f}, {300.0f, 50.0f},
        TextAnchor::MiddleLeft);
  Button& full = clicks(addButton(panel, "ToggleFullScreen", "", {170.0f, 30.0f}, kNeutral, {220.0f, 64.0f}));
  full.bind<&DesktopSettingsPanel::ToggleFullScreen>(desk);
  // addButton puts its caption in a child called "Label", even for the empty text given here. The
  // result of findChild is used without a check, so this lookup depends on that name and has to
  // come before the renaming.
  Object& fullLabel = *full.object().findChild("Label");
  fullLabel.name = "FullScreenTxt";
  desk.FullScreenTxt = *fullLabel.get<Text>();
  struct Row {
    Button* down;
    Button* up;
    Text* value;
  };
  // Builds one volume row at height y: the title, a minus button at x = 80, the value at 170 and a
  // plus button at 260. The buttons are 64 wide and the value 110, which leaves 3 between
  // neighbours. It returns pointers to components that belong to the objects just made, so they
  // stay good after the call.
  const auto row = [&](const char* title, const char* down, const char* up, const char* value, float y) {
    label(panel, std::string(title) + "Label", title, 30.0f, {0.5f, 0.5f}, {-140.0f, y}, {300.0f, 50.0f},
          TextAnchor::MiddleLeft);
    Row r;
    r.down = &clicks(addButton(panel, down, "-", {80.0f, y}, kNeutral, kStepSize, 40.0f));
    r.up = &clicks(addButton(panel, up, "+", {260.0f, y}, kNeutral, kStepSize, 40.0f));
    r.value = &label(panel, value, "100%", 30.0f, {0.5f, 0.5f}, {170.0f, y}, {110.0f, 50.0f}, TextAnchor::MiddleCenter);
    return r;
  };
  const Row music = row("MUSIC", "MusicDown", "MusicUp", "MusicVolume", -50.0f);
  // bind takes the method as a template argument, so the row lambda cannot be handed it as a plain
  // parameter; each row is bound here instead.
  music.down->bind<&DesktopSettingsPanel::MusicDown>(desk);
  music.up->bind<&DesktopSettingsPanel::MusicUp>(desk);
  desk.MusicVolume = *music.value;
  const Row effects = row("EFFECTS", "EffectsDown", "EffectsUp", "EffectsVolume", -130.0f);
  effects.down->bind<&DesktopSettingsPanel::EffectsDown>(desk);
  effects.up->bind<&DesktopSettingsPanel::EffectsUp>(desk);
  desk.EffectsVolume = *effects.value;

  Button& back = clicks(addButton(panel, "ShowMenu", "BACK", {0.0f, -220.0f}, kNeutral, {220.0f, 70.0f}));
  back.bind<&SettingPage::ShowMenu>(p);
  PageKeys& keys = root.add<PageKeys>();
  // Return toggles the sound when nothing else has been picked, and Escape goes back.
  keys.defaultButton = *sound.get<Button>();
  keys.backButton = back;
  root.setActive(false);
  return p;
}

UpgradePage& garagePage(Object& canvas, UIManager& m) {
  Object& root = canvas.addChild("UpgradePage");
  root.add<RectTransform>().stretch();
  UpgradePage& p = root.add<UpgradePage>();

  // addButton has no parameter for an anchor, so the position given here is a stopgap that place()
  // replaces below; the play button is handled the same way.
  Button& back = clicks(addButton(root, "ShowMenuPage", "BACK", {0.0f, 0.0f}, kNeutral, {180.0f, 64.0f}));
  back.bind<&UIManager::ShowMenuPage>(m);
  // Top left, under the back button.
  root.findChild("ShowMenuPage")->get<RectTransform>()->place({0.0f, 1.0f}, {24.0f, -20.0f}, {180.0f, 64.0f}, {0.0f, 1.0f});
  label(root, "Title", "GARAGE", 54.0f, {0.5f, 1.0f}, {0.0f, -24.0f}, {500.0f, 70.0f}, TextAnchor::MiddleCenter,
        {0.5f, 1.0f})
      .color = kGold;

  // Starts 104 below the top edge. The back button ends at 20 + 64 = 84, so 20 stay free between
  // them.
  Object& info = uiObject(root, "BikeInfo", {0.0f, 1.0f}, {24.0f, -104.0f}, {380.0f, 200.0f}, {0.0f, 1.0f});
  addImage(info, kColumn, "rounded");
  // The lines as the first bike shows them; opening the page leaves them, Next and Prev rewrite them.
  p.BikeName = label(info, "BikeName", "SPORT BIKE_1", 36.0f, {0.0f, 1.0f}, {20.0f, -16.0f}, {340.0f, 50.0f},
                     TextAnchor::MiddleLeft, {0.0f, 1.0f});
  p.BikeName->color = kGold;
  const char* lines[3][2] = {{"BikeSpeed", "SPEED 90"}, {"BikeAcc", "ACCELERATION 75"}, {"BikeSuspension", "SUSPENSION 63"}};
  // Pointers to the page's handles, in the order of `lines`, so the loop can fill them. The lines
  // start at -76, -114 and -152; the last ends at -188, inside the box's height of 200.
  Handle<Text>* fields[3] = {&p.BikeSpeed, &p.BikeAcc, &p.BikeSuspension};
  for (int i = 0; i < 3; ++i)
    *fields[i] = label(info, lines[i][0], lines[i][1], 26.0f, {0.0f, 1.0f}, {20.0f, -76.0f - 38.0f * static_cast<float>(i)},
                       {340.0f, 36.0f}, TextAnchor::MiddleLeft, {0.0f, 1.0f});

  Object& prev = uiObject(root, "Prev", {0.0f, 0.5f}, {60.0f, -40.0f}, {96.0f, 96.0f}, {0.0f, 0.5f});
  // The arrow is the button's whole face, so it has to be a raycast target for a tap to land on
  // it.
  addImage(prev, kGold, "arrowLeft").setRaycastTarget(true);
  Button& prevButton = clicks(prev.add<Button>());
  prevButton.bind<&UpgradePage::Prev>(p);
  Object& next = uiObject(root, "Next", {1.0f, 0.5f}, {-60.0f, -40.0f}, {96.0f, 96.0f}, {1.0f, 0.5f});
  addImage(next, kGold, "arrowRight").setRaycastTarget(true);
  Button& nextButton = clicks(next.add<Button>());
  nextButton.bind<&UpgradePage::Next>(p);

  // The buy/play button: "PLAY" on its face; the price panel covers it while the bike is locked.
  Button& play = clicks(addButton(root, "ShowLevelSelection", "PLAY", {0.0f, 0.0f}, kGo, {340.0f, 96.0f}, 40.0f));
  play.object().get<RectTransform>()->place({0.5f, 0.0f}, {0.0f, 40.0f}, {340.0f, 96.0f}, {0.5f, 0.0f});
  play.bind<&UpgradePage::ShowLevelSelection>(p);
  // Neither of the panel's images is made a raycast target, so a tap on the price still reaches
  // the play button below, and ShowLevelSelection is called in both cases.
  Object& price = play.object().addChild("PricePanel");
  price.add<RectTransform>().stretch();
  addImage(price, Vec4(0.85f, 0.62f, 0.1f, 1.0f), "rounded");
  addImage(uiObject(price, "Padlock", {0.0f, 0.5f}, {24.0f, 0.0f}, {56.0f, 56.0f}, {0.0f, 0.5f}), kWhite, padlockSprite());
  p.PlayText = label(price, "PlayText", "PLAY", 38.0f, {0.0f, 0.5f}, {96.0f, 0.0f}, {230.0f, 70.0f},
                     TextAnchor::MiddleLeft, {0.0f, 0.5f});
  // Keys: Left and Right step through the bikes, Return buys or plays, Escape goes back.
  PageKeys& keys = root.add<PageKeys>();
  keys.defaultButton = play;
  keys.backButton = back;
  // The gamepad's left and right go to the same two buttons as the arrow keys, so they step and
  // click just as a tap does.
  keys.keys = {{Key::Left, prevButton}, {Key::Right, nextButton}, {Key::PadLeft, prevButton}, {Key::PadRight, nextButton}};
  root.setActive(false);
  return p;
}

StorePage& storePage(Object& canvas, UIManager& m) {
  Object& panel = page(canvas, "StorePage", "STORE", kGold, {760.0f, 470.0f});
  // Read before the panel is moved into StoreBox below; after that, panel.parent() would be the
  // box and no longer the page's root.
  Object& root = *panel.parent();
  StorePage& p = root.add<StorePage>();
  addText(panel, "Body", "EVERY COIN YOU PICK UP IN A RACE GOES TO YOUR WALLET WHEN YOU WIN THE LEVEL. SPEND IT ON "
                         "FASTER BIKES IN THE GARAGE.",
          28.0f, {0.0f, 30.0f}, {660.0f, 180.0f});
  Button& close = clicks(addButton(panel, "Close", "CLOSE", {-150.0f, -160.0f}, kNeutral));
  close.bind<&StorePage::Close>(p);
  PageKeys& keys = root.add<PageKeys>();
  // Return and Escape both close the page; going on to the garage takes the other button.
  keys.defaultButton = close;
  keys.backButton = close;
  clicks(addButton(panel, "ShowUpgradePage", "GARAGE", {150.0f, -160.0f}, kGo)).bind<&UIManager::ShowUpgradePage>(m);
  // Two entrances, played in turn: a pop-in of the panel and a drop of the box around it from
  // above. Each animator has an object of its own, so neither takes the other's pose for its rest.
  Object& box = root.addChild("StoreBox");
  // Filling the root exactly, the box gives the panel the same area as before, so the panel's
  // placement means the same under its new parent.
  box.add<RectTransform>().stretch();
  // With false the panel keeps its local placement instead of having it recalculated from where it
  // stood.
  panel.setParent(&box, false);
  Animator& pop = panel.add<Animator>();
  pop.animation = "PopIn";
  Animator& drop = box.add<Animator>();
  auto clip = std::make_shared<UIAnimation>();
  clip->name = "StoreDrop";
  clip->length = 0.45f;
  // Falls from 500 above, overshoots to 20 below at 0.3 s and settles at 0 at 0.45 s, which is
  // also the clip's length. The last offset has to be zero for the box to come to rest in its
  // laid-out place.
  clip->offsetKey(0.0f, {0.0f, 500.0f}).offsetKey(0.3f, {0.0f, -20.0f}).offsetKey(0.45f, {0.0f, 0.0f});
  // Fully opaque by 0.2 s, before the fall ends.
  clip->alphaKey(0.0f, 0.0f).alphaKey(0.2f, 1.0f);
  drop.clip = clip;
  p.AllAnims = {pop, drop};
  root.setActive(false);
  return p;
}

LoadingPage& loadingPage(Object& canvas) {
  Object& root = canvas.addChild("LoadingPage");
  root.add<RectTransform>().stretch();
  // Covers the whole canvas and takes the taps, so the buttons of the page underneath cannot be
  // pressed during loading.
  addImage(root, Vec4(0.02f, 0.02f, 0.03f, 0.97f)).setRaycastTarget(true);
  addText(root, "Label", "LOADING...", kTitleFont, {0.0f, -90.0f}, {700.0f, 90.0f});
  Object& spin = uiObject(root, "LoadingSpin", {0.5f, 0.5f}, {0.0f, 40.0f}, {110.0f, 110.0f});
  Image& ring = addImage(spin, kGold, "ring");
  ring.fillMethod = FillMethod::Radial360;
  // Three quarters of the ring; a full one would look the same at any angle, and its turning could
  // not be seen.
  ring.setFillAmount(0.75f);
  spin.add<LoadingSpin>().rotationDirection = Vec3(0.0f, 0.0f, -270.0f);
  LoadingPage& p = root.add<LoadingPage>();
  root.setActive(false);
  return p;
}

UpdateMyCoins& coinDisplay(Object& canvas) {
  Object& box = uiObject(canvas, "UpdateMyCoins", {1.0f, 1.0f}, {-24.0f, -20.0f}, {260.0f, 64.0f}, {1.0f, 1.0f});
  addImage(box, kColumn, "rounded");
  addImage(uiObject(box, "CoinIcon", {0.0f, 0.5f}, {14.0f, 0.0f}, {40.0f, 40.0f}, {0.0f, 0.5f}), kGold, "circle");
  UpdateMyCoins& coins = box.add<UpdateMyCoins>();
  // Aligned to the right, so a longer number grows left towards the coin icon while its last digit
  // stays put.
  coins.CoinsTxt = label(box, "CoinsTxt", "0", 36.0f, {1.0f, 0.5f}, {-18.0f, 0.0f}, {190.0f, 56.0f},
                         TextAnchor::MiddleRight, {1.0f, 0.5f});
  return coins;
}

// ---------------------------------------------------------------- the garage's 3D set

void garageSet(World& world, UpgradePage& page) {
  Object& set = world.create("UpgradeSet");
  set.setPosition(kGarageSetAt);
  {
    MeshBuilder b("GarageFloor");
    // Floor, rim, back wall and ground form a single mesh with their colours in the vertices, so
    // one material draws them all. The gold disc is 0.3 wider in radius than the grey one and 0.05
    // lower, and shows as a rim around it.
    b.cylinder(Vec3(0.0f, -0.05f, 0.0f), 3.2f, 0.1f, 40, 1, Vec4(0.2f, 0.21f, 0.24f, 1.0f), Vec4(0.2f, 0.21f, 0.24f, 1.0f));
    b.cylinder(Vec3(0.0f, -0.1f, 0.0f), 3.5f, 0.1f, 40, 1, Vec4(0.85f, 0.62f, 0.1f, 1.0f), Vec4(0.85f, 0.62f, 0.1f, 1.0f));
    b.box(Vec3(0.0f, 3.0f, 6.0f), Vec3(30.0f, 9.0f, 0.4f), Vec4(0.1f, 0.11f, 0.14f, 1.0f));
    b.box(Vec3(0.0f, -0.3f, 2.0f), Vec3(30.0f, 0.4f, 10.0f), Vec4(0.07f, 0.08f, 0.1f, 1.0f));
    Object& floor = set.addChild("Floor");
    MeshRenderer& r = floor.add<MeshRenderer>();
    r.mesh = b.build();
    r.materials = {vertexColorMaterial("GarageSet")};
  }
  GarageBike bike = buildGarageBike(set);
  bike.root->setLocalEulerAngles(Vec3(0.0f, kGarageBikeYaw, 0.0f));
  // The page is given the set, the bike, its parts and the material lists here, not in garagePage,
  // so it is complete only after this function has run.
  page.UpgradeSet = set;
  page.MainBike = *bike.root;
  page.Bike = bike.Bike;
  page.Biker = bike.Biker;
  page.AllBikeMat = bike.AllBikeMat;
  page.AllBikerMat = bike.AllBikerMat;

  // Its own camera, drawn over the backdrop while the set shows. The bike stands a little right of
  // the view's centre, clear of the stats panel.
  Object& cam = set.addChild("GarageCamera");
  cam.setLocalPosition(Vec3(-0.9f, 1.7f, -5.6f));
  // Tilted 9 degrees down from a height of 1.7 and 5.6 away, the view's centre passes about 0.8
  // above the set's origin, around the middle of the bike.
  cam.setLocalEulerAngles(Vec3(9.0f, 0.0f, 0.0f));
  Camera& c = cam.add<Camera>();
  c.depth = 1;
  c.fieldOfView = 45.0f;
  c.farClip = 200.0f;
  // The garage camera is a child of the set, so switching the set off also stops that second
  // camera from drawing over the backdrop.
  set.setActive(false);
}

}  // namespace

void buildMenuScene(World& world) {
  // Fog and sky belong to the current render settings, not to an object of the scene, so both are
  // assigned outright. The backdrop race sets its own light when it is built below.
  RenderSettings& rs = RenderSettings::current();
  rs.fog = false;
  rs.sky = skyMaterial(Theme::City);

  // buildMenuAttractRace does not make a sound controller itself, so the scene does; the button
  // clicks need one to be heard.
  buildSoundController(world);
  // The backdrop race behind the main menu page, with its own "Main Camera".
  buildMenuAttractRace(world);

  Object& managerObj = world.create("UIManager");
  UIManager& m = managerObj.add<UIManager>();
  managerObj.add<takeScreenShot>();

  // The pages are laid out for 1280x720 and kept whole in a window of any shape.
  Object& canvas = world.create("MenuCanvas");
  // Children added later lie over earlier ones, so the order below matters: the coin box comes
  // after the pages to show on top of them, the loading page after the coin box to cover it, and
  // the exit prompt and the toasts last.
  canvas.add<Canvas>().scaleMode = CanvasScaleMode::FitInside;
  m._menupage = mainMenuPage(canvas, m);
  m._levelselectionpage = levelPage(canvas);
  m._settingpage = settingPage(canvas);
  // Kept in a reference because garageSet, at the end, still has to fill in the page's 3D handles.
  UpgradePage& garage = garagePage(canvas, m);
  m._upgradepage = garage;
  m._storepage = storePage(canvas, m);
  coinDisplay(canvas);
  m._loadingpage = loadingPage(canvas);
  buildExitPrompt(canvas);
  buildToastView(canvas);
  garageSet(world, garage);
}

}  // namespace nb::content
