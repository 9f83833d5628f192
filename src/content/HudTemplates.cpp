#include "content/HudTemplates.h"

#include <cmath>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>

#include "content/PageWidgets.h"
#include "content/controls_hint.h"
#include "content/key_caps.h"
#include "content/keyboard_shortcuts.h"
#include "content/meshes.h"
#include "content/sounds.h"
#include "missions/InGameUIManager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/inspector.h"
#include "platform/physics/collider.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_build.h"
#include "riding/BIKECamera.h"
#include "riding/CloseCall.h"
#include "riding/NitrousIndicator.h"
#include "riding/SoundController.h"
#include "riding/UIControl.h"

namespace nb::content {

const Vec3 kCameraViewOffsets[kCameraViewCount] = {
    {0.0f, 7.0f, -11.0f},   // chase: a car's length behind, well above the rider
    {0.0f, 5.2f, -6.5f},    // close: low over the rider's shoulders
    {0.0f, 14.0f, -20.0f},  // high: never reached by the Camera button
};
const Vec3 kCameraViewAngles[kCameraViewCount] = {
    {14.0f, 0.0f, 0.0f},
    {10.0f, 0.0f, 0.0f},
    {24.0f, 0.0f, 0.0f},
};

namespace {

// ---- layout, in reference units of a 1280x720 screen
constexpr float kMargin = 24.0f;
constexpr float kCounterFont = 40.0f;
constexpr Vec2 kCounterSize{300.0f, 56.0f};
constexpr Vec2 kHealthBarSize{300.0f, 22.0f};
constexpr Vec2 kAttackButtonSize{150.0f, 150.0f};  // a thumb's reach on a phone
constexpr Vec2 kNitrousButtonSize{120.0f, 120.0f};
constexpr Vec2 kSmallButtonSize{80.0f, 80.0f};
constexpr float kDialSize = 170.0f;
constexpr Vec2 kNeedleSize{12.0f, 70.0f};
// The dial's speed marks: 0, 40 ... 240, from 120 degrees left of straight up to 120 right.
constexpr int kDialMarks = 7;
constexpr int kDialMarkSpeed = 40;
constexpr float kDialStartAngle = 120.0f;
constexpr float kDialStep = 40.0f;
// The close-call message floats this far in front of the camera, a little above the view's centre.
constexpr Vec3 kMessageInView{0.0f, 1.0f, 7.0f};
constexpr float kMessageLineHeight = 0.9f;
// The speed lines sit a little in front of the camera, around the view.
constexpr Vec3 kSpeedLinesInView{0.0f, 0.0f, 6.0f};

// The counters' and small buttons' backing: darker and more see-through than the pages' panels.
const Vec4 kHudPanel{0.05f, 0.06f, 0.08f, 0.55f};

using widgets::addImage;
using widgets::boldText;
using widgets::fillingText;
using widgets::kGold;
using widgets::kWhite;
using widgets::uiObject;

Button& roundButton(Object& parent, const char* name, const Vec2& anchor, const Vec2& position, const Vec2& size,
                    const Vec2& pivot, const Vec4& color, const char* label) {
  Object& o = uiObject(parent, name, anchor, position, size, pivot);
  addImage(o, color, "circle");
  Button& b = o.add<Button>();
  fillingText(o, "Label", label, size.y * 0.22f);
  return b;
}

// A round button face: a disc with a lighter rim, smooth at the edge.
TexturePtr discTexture(const char* name, const Vec4& face, const Vec4& rim) {
  constexpr int kSize = 64;
  TexturePtr tex = widgets::squareTexture(name, kSize);
  if (!texturesPainted()) return tex;
  const float c = (kSize - 1) * 0.5f;
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float r = std::hypot(static_cast<float>(x) - c, static_cast<float>(y) - c) / c;  // 0 centre, 1 edge
      const Vec4 col = r > 0.8f ? rim : lerp(face * 1.15f, face, r / 0.8f);
      const float alpha = clamp01((1.0f - r) * c);  // about one pixel of soft edge
      uint8_t* p = &tex->pixels[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = static_cast<uint8_t>(clamp01(col.r) * 255.0f);
      p[1] = static_cast<uint8_t>(clamp01(col.g) * 255.0f);
      p[2] = static_cast<uint8_t>(clamp01(col.b) * 255.0f);
      p[3] = static_cast<uint8_t>(clamp01(col.a * alpha) * 255.0f);
    }
  return tex;
}

}  // namespace

Button& addPauseButton(Object& parent, const Vec2& anchor, const Vec2& position, const Vec2& pivot) {
  Button& b = roundButton(parent, "ShowPausepage", anchor, position, kSmallButtonSize, pivot, kHudPanel, "II");
  addKeyCap(b.object(), "P", 16.0f);
  return b;
}

// ---------------------------------------------------------------- HideAfterTime

void HideAfterTime::onEnabled() {
  cancelInvoke<&HideAfterTime::hide>();
  invoke<&HideAfterTime::hide>(displayTime);
}

void HideAfterTime::onDisabled() { cancelInvoke<&HideAfterTime::hide>(); }

void HideAfterTime::hide() { object().setActive(false); }

void HideAfterTime::inspect(Inspector& in) { in("displayTime", displayTime); }

// ---------------------------------------------------------------- the race canvas

RaceHud buildRaceHud(World& world, Object* camera, InGameUIManager* manager) {
  RaceHud hud;
  Object& canvasObj = world.create("RaceCanvas");
  canvasObj.add<Canvas>();
  canvasObj.add<KeyboardShortcuts>();  // Z, X, C and P (and a controller) click the race buttons
  hud.canvas = &canvasObj;
  UIControl& ui = canvasObj.add<UIControl>();
  NitrousIndicator& nitrous = canvasObj.add<NitrousIndicator>();
  hud.controls = &ui;
  hud.nitrous = &nitrous;

  // Top left: coins, and the health bar under them.
  Object& coins = uiObject(canvasObj, "coinIngameCointainer", {0.0f, 1.0f}, {kMargin, -20.0f}, kCounterSize, {0.0f, 1.0f});
  addImage(uiObject(coins, "CoinIcon", {0.0f, 0.5f}, {0.0f, 0.0f}, {48.0f, 48.0f}, {0.0f, 0.5f}), kGold, "circle");
  {
    Object& t = uiObject(coins, "coinsText", {0.0f, 0.5f}, {60.0f, 0.0f}, {240.0f, 56.0f}, {0.0f, 0.5f});
    hud.coinsText = &boldText(t, "000", kCounterFont, TextAnchor::MiddleLeft);
  }
  Object& barBack = uiObject(canvasObj, "HealthBarBack", {0.0f, 1.0f}, {kMargin, -88.0f}, kHealthBarSize, {0.0f, 1.0f});
  addImage(barBack, kHudPanel, "rounded");
  {
    Object& bar = barBack.addChild("PlayerHealthBar");
    bar.add<RectTransform>().stretch(3.0f, 3.0f, 3.0f, 3.0f);
    Image& fill = addImage(bar, Vec4(0.85f, 0.12f, 0.1f, 1.0f));
    fill.fillMethod = FillMethod::Horizontal;
    hud.PlayerHealthBar = &fill;
  }
  nitrous.PlayerHealthBar = hud.PlayerHealthBar;

  // Under them: the position among the riders and the way to the finish (RaceStanding writes them).
  {
    Object& p = uiObject(canvasObj, "RacePosition", {0.0f, 1.0f}, {kMargin, -118.0f}, {220.0f, 64.0f}, {0.0f, 1.0f});
    hud.positionText = &boldText(p, "1st", kCounterFont * 1.35f, TextAnchor::MiddleLeft);
    hud.positionText->color = kGold;
    Object& f = uiObject(canvasObj, "FinishDistance", {0.0f, 1.0f}, {kMargin, -182.0f}, {360.0f, 40.0f}, {0.0f, 1.0f});
    hud.finishText = &boldText(f, "", kCounterFont * 0.75f, TextAnchor::MiddleLeft);
  }

  // Top centre: the takedown counter (the in-race manager writes it).
  {
    Object& t = uiObject(canvasObj, "TargetCount", {0.5f, 1.0f}, {0.0f, -20.0f}, {420.0f, 56.0f}, {0.5f, 1.0f});
    hud.TargetCount = &boldText(t, "", kCounterFont * 0.8f);
  }

  // Top right: the meter, and the pause and camera buttons under it.
  Object& meter = uiObject(canvasObj, "distanceInGameContainer", {1.0f, 1.0f}, {-kMargin, -20.0f}, kCounterSize, {1.0f, 1.0f});
  {
    hud.distanceText = &boldText(ui::fill(meter, "distanceText"), "", kCounterFont, TextAnchor::MiddleRight);
  }
  Object& pauseMenu = uiObject(canvasObj, "pauseMenu", {1.0f, 1.0f}, {-kMargin, -90.0f}, {180.0f, 80.0f}, {1.0f, 1.0f});
  hud.pauseButton = &addPauseButton(pauseMenu, {1.0f, 0.5f}, {0.0f, 0.0f}, {1.0f, 0.5f});
  hud.cameraButton = &roundButton(pauseMenu, "ChangeCamAngles", {0.0f, 0.5f}, {0.0f, 0.0f}, kSmallButtonSize,
                                  {0.0f, 0.5f}, kHudPanel, "CAM");
  {
    // Escape (or a controller's B) pauses the race as the pause button does; the arrows steer.
    PageKeys& keys = canvasObj.add<PageKeys>();
    keys.navigate = false;
    keys.backButton = *hud.pauseButton;
  }

  // Bottom corners: punch on the left, kick on the right, nitrous above the kick.
  hud.punchButton = &roundButton(canvasObj, "PunchButton", {0.0f, 0.0f}, {40.0f, 40.0f}, kAttackButtonSize, {0.0f, 0.0f},
                                 Vec4(0.8f, 0.2f, 0.15f, 0.85f), "PUNCH");
  hud.kickButton = &roundButton(canvasObj, "KickButton", {1.0f, 0.0f}, {-40.0f, 40.0f}, kAttackButtonSize, {1.0f, 0.0f},
                                Vec4(0.9f, 0.5f, 0.1f, 0.85f), "KICK");
  addKeyCap(hud.punchButton->object(), "Z", 22.0f);
  addKeyCap(hud.kickButton->object(), "X", 22.0f);
  addKeyCap(hud.cameraButton->object(), "C", 16.0f);
  Object& nitrousUi = uiObject(canvasObj, "NitrousUiParent", {1.0f, 0.0f}, {-60.0f, 210.0f}, {130.0f, 170.0f}, {1.0f, 0.0f});
  {
    const Vec4 face{0.12f, 0.45f, 0.95f, 1.0f};
    ui.nitrousButton = {makeSprite("NitrousReleased", discTexture("NitrousReleased", face, Vec4(0.75f, 0.9f, 1.0f, 1.0f))),
                        makeSprite("NitrousPressed", discTexture("NitrousPressed", Vec4(1.0f, 0.55f, 0.1f, 1.0f), Vec4(1.0f, 0.95f, 0.6f, 1.0f)))};
    Object& button = uiObject(nitrousUi, "NitroButton", {0.5f, 1.0f}, {0.0f, 0.0f}, kNitrousButtonSize, {0.5f, 1.0f});
    Image& face0 = addImage(button, kWhite, ui.nitrousButton[0]);
    hud.nitroButton = &button.add<Button>();
    fillingText(button, "Label", "N2O", 30.0f);
    addKeyCap(button, "UP", 18.0f);
    Object& off = uiObject(nitrousUi, "NitrousOff", {0.5f, 1.0f}, {0.0f, 0.0f}, kNitrousButtonSize, {0.5f, 1.0f});
    addImage(off, Vec4(0.45f, 0.45f, 0.48f, 0.7f), "circle");
    fillingText(off, "Label", "N2O", 30.0f, Vec4(0.75f, 0.75f, 0.75f, 0.8f));
    Object& count = uiObject(nitrousUi, "countDown", {0.5f, 0.0f}, {0.0f, 0.0f}, {130.0f, 44.0f}, {0.5f, 0.0f});
    Text& countText = boldText(count, "", 34.0f);
    ui.nitrousTransform = button;
    ui.NitrousOff = off;
    ui.nitrousButtonRenderer = face0;
    nitrous.countDown = countText;
  }

  // Bottom centre: the speedometer.
  Object& dial = uiObject(canvasObj, "Speedometer", {0.5f, 0.0f}, {0.0f, 16.0f}, {kDialSize, kDialSize}, {0.5f, 0.0f});
  // An opaque face, so the road does not show through the dial's middle.
  addImage(dial, Vec4(0.05f, 0.06f, 0.08f, 0.94f), "circle");
  addImage(uiObject(dial, "Ring", {0.5f, 0.5f}, {0.0f, 0.0f}, {kDialSize - 16.0f, kDialSize - 16.0f}), kWhite, "ring");
  {
    // The scale: 0 where the needle points when braking hard, up round the dial to 240; the
    // riding and nitrous needle angles fall on it (about 140 and 220).
    for (int i = 0; i < kDialMarks; ++i) {
      const float angle = kDialStartAngle - kDialStep * static_cast<float>(i);  // degrees from up, counter-clockwise
      const float r = kDialSize * 0.385f;  // on the white ring
      const float rad = angle * (3.14159265f / 180.0f);
      Object& mark = uiObject(dial, "SpeedMark", {0.5f, 0.5f}, {-std::sin(rad) * r, std::cos(rad) * r}, {44.0f, 22.0f});
      boldText(mark, std::to_string(i * kDialMarkSpeed), 14.0f, TextAnchor::MiddleCenter, false).color =
          Vec4(0.1f, 0.11f, 0.16f, 1.0f);
    }
  }
  {
    // Pivot near the needle's foot, on the dial's centre, so it turns about the centre.
    Object& needle = uiObject(dial, "speedoMeterNeedle", {0.5f, 0.5f}, {0.0f, 0.0f}, kNeedleSize, {0.5f, 0.1f});
    addImage(needle, Vec4(1.0f, 0.25f, 0.1f, 1.0f), "needle");
    ui.speedoMeterNeedle = needle;
    ui.needleRotations = {kNeedleRiding, kNeedleBraking, kNeedleNitrous};
    needle.setEulerAngles(Vec3(0.0f, 0.0f, kNeedleRiding));
  }

  // Left middle: the desktop controls, in the first race played with a keyboard.
  {
    struct Row {
      const char* keys;
      const char* action;
    };
    // The attack keys follow the buttons' sides: Z on the left punches, X on the right kicks.
    static constexpr Row kRows[] = {{"LEFT / RIGHT  or  A / D", "STEER"}, {"UP  or  RIGHT CTRL", "NITROUS"},
                                    {"Z", "PUNCH"},     {"X", "KICK"},
                                    {"C", "CAMERA"},   {"P  or  ESC", "PAUSE"},
                                    {"F11", "FULL SCREEN"}, {"CTRL + Q", "QUIT"}};
    constexpr float kRowHeight = 24.0f, kTitleHeight = 34.0f, kWidth = 330.0f;
    constexpr float kHeight = kTitleHeight + kRowHeight * static_cast<float>(std::size(kRows)) + 14.0f;
    Object& hint = uiObject(canvasObj, "ControlsHint", {0.0f, 0.5f}, {kMargin, 20.0f}, {kWidth, kHeight}, {0.0f, 0.5f});
    Object& panel = uiObject(hint, "ControlsPanel", {0.5f, 0.5f}, {0.0f, 0.0f}, {kWidth, kHeight});
    addImage(panel, Vec4(0.05f, 0.06f, 0.08f, 0.72f), "rounded");
    {
      Object& t = uiObject(panel, "Title", {0.5f, 1.0f}, {0.0f, -6.0f}, {kWidth - 32.0f, kTitleHeight}, {0.5f, 1.0f});
      fillingText(t, "Label", "CONTROLS", 22.0f, kGold);
    }
    float y = -6.0f - kTitleHeight;
    for (const Row& r : kRows) {
      Object& row = uiObject(panel, "Row", {0.5f, 1.0f}, {0.0f, y}, {kWidth - 32.0f, kRowHeight}, {0.5f, 1.0f});
      fillingText(row, "Keys", r.keys, 17.0f, Vec4(1.0f, 0.88f, 0.45f, 1.0f), TextAnchor::MiddleLeft);
      fillingText(row, "Action", r.action, 17.0f, kWhite, TextAnchor::MiddleRight);
      y -= kRowHeight;
    }
    ControlsHint& c = hint.add<ControlsHint>();
    c.panel = panel;
    c.raceButton = *hud.pauseButton;
    panel.setActive(false);
    hud.controlsHint = &hint;
  }

  ui.pauseMenu = pauseMenu;
  ui.coinIngameCointainer = coins;
  ui.distanceInGameContainer = meter;
  ui.NitrousUiParent = nitrousUi;
  ui.pauseButton = hud.pauseButton->object();
  ui.kickButton = hud.kickButton->object();
  ui.punchButton = hud.punchButton->object();

  // The close-call message, in front of the camera; it hides itself after its display time.
  if (camera) {
    Object& group = camera->addChild("messageParent");
    group.setLocalPosition(kMessageInView);
    group.add<HideAfterTime>().displayTime = kCoinMessageDisplayTime;
    group.add<Animator>().animation = "PopIn";
    Object& textObj = group.addChild("coinMessageText");
    TextMesh& text = textObj.add<TextMesh>();
    text.color = kGold;
    text.lineHeight = kMessageLineHeight;
    text.fontStyle = FontStyle::Bold;
    group.setActive(false);
    ui.messageParent = group;
    ui.coinMessageText = text;
    hud.messageParent = &group;
    if (Object* lines = camera->findChild("SpeedParticle")) ui.NitrousParticle = lines;
  }

  if (manager) {
    hud.kickButton->bind<&InGameUIManager::KickButton>(*manager);
    hud.punchButton->bind<&InGameUIManager::PunchButton>(*manager);
    hud.nitroButton->bind<&InGameUIManager::NitroButton>(*manager);
    hud.cameraButton->bind<&InGameUIManager::ChangeCamAngles>(*manager);
  }
  return hud;
}

// ---------------------------------------------------------------- the chase camera

Object& buildChaseCamera(World& world, const Vec3& start) {
  Object& cam = world.create("Main Camera");
  cam.tag = "MainCamera";
  cam.setPosition(Vec3(start.x + kCameraViewOffsets[0].x, kCameraViewOffsets[0].y, start.z + kCameraViewOffsets[0].z));
  cam.setEulerAngles(kCameraViewAngles[0]);
  cam.add<Camera>();
  BIKECamera& chase = cam.add<BIKECamera>();
  chase.thisTransform = cam;
  chase.OffectTypes.assign(std::begin(kCameraViewOffsets), std::end(kCameraViewOffsets));
  chase.camRotations.assign(std::begin(kCameraViewAngles), std::end(kCameraViewAngles));

  Object& lines = cam.addChild("SpeedParticle");
  lines.tag = "SpeedParticle";
  lines.setLocalPosition(kSpeedLinesInView);
  auto& r = lines.add<MeshRenderer>();
  r.mesh = speedLines(11);
  auto mat = vertexColorMaterial("SpeedLines", BlendMode::Additive, true);
  mat->bend = false;  // it rides with the camera, not on the road
  r.materials = {mat};
  r.castsShadow = false;
  lines.setActive(false);
  return cam;
}

// ---------------------------------------------------------------- sound

SoundController& buildSoundController(World& world) {
  prepareGameSounds();
  Object& o = world.create("SoundController");
  o.add<AudioSource>();  // the coin sound's own source
  SoundController& s = o.add<SoundController>();
  s.clickSound = gameSound(sound::kClick);
  s.BIKECrashSound = gameSound(sound::kCrash);
  s.BrakeSound = gameSound(sound::kBrake);
  s.coinHitSound = gameSound(sound::kCoin);
  s.pickUpSound = gameSound(sound::kPickUp);
  s.audioSources[0] = o.addChild("audioSources0").add<AudioSource>();
  s.audioSources[1] = o.addChild("audioSources1").add<AudioSource>();
  AudioSource& boost = o.addChild("boostAudioControl").add<AudioSource>();
  boost.clip = gameSound(sound::kBoostLoop);
  boost.loop = true;
  boost.playOnEnable = true;
  boost.setEnabled(false);  // the bike's nitrous effects switch it on
  s.boostAudioControl = boost;
  return s;
}

// ---------------------------------------------------------------- close-call zones

void addCloseCallZones(Object& vehicle) {
  BoxCollider* solid = nullptr;
  for (size_t i = 0; i < vehicle.componentCount() && !solid; ++i)
    if (auto* b = dynamic_cast<BoxCollider*>(vehicle.component(i)); b && !b->isTrigger) solid = b;
  if (!solid) return;
  const Vec3 c = solid->center;
  const Vec3 s = solid->size;
  for (float side : {-1.0f, 1.0f}) {
    Object& zone = vehicle.addChild("CloseCall");
    zone.setLocalPosition(Vec3(side * (s.x + kCloseCallZoneWidth) * 0.5f, 0.0f, 0.0f));
    BoxCollider& box = zone.add<BoxCollider>();
    box.isTrigger = true;
    box.center = Vec3(0.0f, c.y, c.z);
    box.size = Vec3(kCloseCallZoneWidth, s.y, s.z + 2.0f * kCloseCallZoneOverhang);
    zone.add<CloseCall>();
  }
}

}  // namespace nb::content
