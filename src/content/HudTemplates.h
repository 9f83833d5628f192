#pragma once
// The race controls as scene data: the race canvas (coin counter, meter, takedown counter, health
// bar, nitrous button and count, speedometer with needle, kick, punch, camera and pause buttons),
// the close-call message "+ 10" that hides itself after its display time, the chase camera with
// its views and speed lines, the sound controller with the game's clips, and the close-call
// zones beside traffic vehicles.
//
// Objects are named as the game names them: buttons after the handler their click calls
// ("KickButton", "PunchButton", "NitroButton", "ChangeCamAngles", "ShowPausepage"), objects held
// in a field after that field ("coinIngameCointainer", "NitrousOff", "countDown",
// "speedoMeterNeedle", "messageParent", "coinMessageText", "PlayerHealthBar", ...).
//
// A scene builder calls them in this order:
//   Object& cam = buildChaseCamera(world, start);
//   buildSoundController(world);
//   RaceHud hud = buildRaceHud(world, &cam, manager);  // manager may be null (no handlers bound)
//   hud.pauseButton->bind<&InGameUIManager::ShowPausepage>(*manager);  // with the pause page
// The traffic templates (RaceTemplates.h) carry their close-call zones already.
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"

namespace nb {
class Button;
class Image;
class InGameUIManager;
class NitrousIndicator;
class SoundController;
class Text;
class UIControl;
}  // namespace nb

namespace nb::content {

// --- editor values the game leaves open ---------------------------------------------------------

// The close-call message shows this long: longer than a second, so two close calls a second apart
// pay once.
inline constexpr double kCoinMessageDisplayTime = 1.5;
// Needle angles in degrees (counter-clockwise on screen) for riding, braking and nitrous: the
// dial reads slow on the left, fast on the right.
inline constexpr float kNeedleRiding = -20.0f;
inline constexpr float kNeedleBraking = 50.0f;
inline constexpr float kNeedleNitrous = -95.0f;
// The chase camera's views: offsets from the bike (the y is the camera's absolute height) and
// orientations. The Camera button cycles the first (count - 1) views, so two switchable views
// need a third entry; it holds a high view the button never reaches.
inline constexpr int kCameraViewCount = 3;
extern const Vec3 kCameraViewOffsets[kCameraViewCount];
extern const Vec3 kCameraViewAngles[kCameraViewCount];
// A close-call zone: a strip this wide beside each long side of a vehicle's box (a bike on the lane
// line beside the vehicle is in it, one in the middle of the next lane is not), reaching this far
// beyond its front and back. A bike pays after more than 20 units inside one; overtaking at 50 to
// 85 units a second traffic that does 14 to 28, it rides about 1.2 to 1.8 times the zone's length
// inside it, so a car's zone of 16 to 17 units pays when the bike threads past at riding speed.
inline constexpr float kCloseCallZoneWidth = 1.6f;
inline constexpr float kCloseCallZoneOverhang = 6.0f;

// --- the message group's self-hiding --------------------------------------------------------------

// Deactivates its object `displayTime` seconds of game time after each activation.
class HideAfterTime : public Component {
 public:
  NB_COMPONENT(HideAfterTime)
  double displayTime = kCoinMessageDisplayTime;
  void hide();
  void onEnabled() override;
  void onDisabled() override;
  void inspect(Inspector& in) override;
};

// --- builders ---------------------------------------------------------------------------------------

// What a scene builder wires further (the in-race manager's and the race controller's texts).
struct RaceHud {
  Object* canvas = nullptr;
  UIControl* controls = nullptr;
  NitrousIndicator* nitrous = nullptr;
  Text* coinsText = nullptr;     // in coinIngameCointainer
  Text* distanceText = nullptr;  // in distanceInGameContainer
  Text* TargetCount = nullptr;   // the takedown counter
  Text* positionText = nullptr;  // "RacePosition": the position among the riders
  Text* finishText = nullptr;    // "FinishDistance": the time or the way to the finish
  Image* PlayerHealthBar = nullptr;
  Button* kickButton = nullptr;
  Button* punchButton = nullptr;
  Button* nitroButton = nullptr;
  Button* cameraButton = nullptr;
  Button* pauseButton = nullptr;
  Object* controlsHint = nullptr;  // the desktop controls panel's root ("ControlsHint")
  Object* messageParent = nullptr;
};

// The race canvas with UIControl and NitrousIndicator on it. The close-call message floats in
// front of `camera` (its child) when one is given. With a manager, the kick, punch, nitrous and
// camera buttons call its handlers; the pause button is bound by the scene that has the pause page.
RaceHud buildRaceHud(World& world, Object* camera, InGameUIManager* manager);

// The pause button "ShowPausepage" of a race HUD (a round "II" with its key cap P) under `parent`:
// its pivot `pivot` sits `position` reference units from the point `anchor` of the parent.
Button& addPauseButton(Object& parent, const Vec2& anchor, const Vec2& position, const Vec2& pivot);

// "Main Camera" (tagged "MainCamera") with the chase camera and its views, placed behind and above
// `start`, and the nitrous speed lines (tagged "SpeedParticle", hidden) in front of it.
Object& buildChaseCamera(World& world, const Vec3& start);

// "SoundController" with its own source (the coin sound), the two one-shot sources
// ("audioSources0", "audioSources1") and the boost loop ("boostAudioControl", disabled until
// nitrous burns), with the game's synthesised clips (content/sounds.h): clickSound "Click",
// BIKECrashSound "BIKECrash", BrakeSound "Brake", coinHitSound "CoinHit", pickUpSound "PickUp", the
// loop "NitroBoost".
SoundController& buildSoundController(World& world);

// Two close-call zones ("CloseCall") beside the vehicle's solid box on its root.
void addCloseCallZones(Object& vehicle);

}  // namespace nb::content
