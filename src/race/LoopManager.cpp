/*
 * Keeps the road going by reusing a ring of pieces, and bends the world through a vector set on
 * the materials. onCreated takes the pieces from the chosen theme and sets the starting state;
 * each Addtracknow then moves the next piece ahead and picks a new bend target. onFrame eases the
 * materials toward that target, with changeCurve marking that a bend is still under way.
 */
#include "race/LoopManager.h"

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/render_settings.h"
#include "race/Themes.h"
#include "race/Trackpiece.h"

namespace nb {

LoopManager::LoopManager()
    : curvesList{{
          {1.0f, 1.0f},     {0.8f, 0.9f},   {1.5f, 1.2f},  {1.15f, 1.0f},  {-1.0f, -1.0f}, {1.0f, 0.2f},
          {1.2f, 1.2f},     {-1.1f, 1.0f},  {-1.0f, 1.0f}, {1.15f, 1.0f},  {-1.15f, 0.5f}, {1.0f, -1.0f},
          {-1.0f, -1.0f},   {1.05f, -0.2f}, {1.0f, -1.8f}, {1.5f, -1.2f},  {0.0f, 1.8f},
      }} {}

void LoopManager::onCreated() {
  instance = this;
  sampleMat = allMaterials.empty() ? nullptr : allMaterials[0];
  targetVector = Vec4(0.0f);

  // A theme index outside the arrays is a scene setup error; it is reported, not guessed at.
  const int t = ThemeIndex;
  const auto ti = static_cast<size_t>(t);
  if (t < 0 || ti >= GameThemes.size() || !GameThemes[ti]) {
    Log::errorf("LoopManager: no theme {} ({} themes)", t, GameThemes.size());
  } else {
    Object& theme = *GameThemes[ti];
    theme.setActive(true);
    if (Themes* th = theme.get<Themes>()) ActiveThemePieces = th->allChildPieces;
    Alltracks = ActiveThemePieces;
  }
  Currenttracknumber = 0;

  // Each list is checked on its own, so sky and fog can apply even when the theme lookup failed.
  RenderSettings& rs = RenderSettings::current();
  if (t >= 0 && ti < skyboxes.size()) rs.sky = skyboxes[ti];
  if (t >= 0 && ti < SkyColor.size()) rs.fogColor = SkyColor[ti];

  if (!Alltracks.empty() && Alltracks[0]) {
    Object& first = Alltracks[0]->object();
    first.setActive(true);
    first.setLocalPosition(Vec3(0.0f));
  }
  Trackpos = Vec3(0.0f);
  // Snaps every material to the zero target set above, clearing any bend it still holds.
  ChangeWorldCurve(false);
}

void LoopManager::Addtracknow() {
  if (Alltracks.empty()) return;
  const int last = static_cast<int>(Alltracks.size()) - 1;
  // Wraps round the ring: with 5 pieces, 3 goes to 4 and 4 goes to 0.
  Currenttracknumber = Currenttracknumber >= last ? 0 : Currenttracknumber + 1;
  changeCurve = true;
  chooseCurve(Random::range(0, kCurveCount));
  // Moves on before the slot is looked at, so a null piece leaves a gap and later pieces keep
  // their spacing.
  Trackpos.z += static_cast<float>(Addeddistance);
  Trackpos.y = 0.0f;
  if (Trackpiece* piece = Alltracks[static_cast<size_t>(Currenttracknumber)].get()) {
    Object& o = piece->object();
    o.setActive(true);
    o.setLocalPosition(Trackpos);
    if (piece->Triggerobj) piece->Triggerobj->setActive(true);
  }
}

void LoopManager::chooseCurve(int index) {
  const Vec2& c = curvesList[static_cast<size_t>(index)];
  // Rounded to a whole number so that onFrame can test arrival by integer equality.
  randomCurve = roundToInt(static_cast<double>(c.x) * kCurveXScale);
  targetVector = Vec4(static_cast<float>(randomCurve), c.y, 0.0f, 0.0f);
}

void LoopManager::ChangeWorldCurve(bool needLerp) {
  if (!needLerp) {
    for (auto& m : allMaterials)
      if (m) m->setVector(kBendParam, targetVector);
    for (auto& m : otherMaterials)
      if (m) m->setVector(kBendParam, targetVector);
    return;
  }
  if (allMaterials.empty() || !allMaterials[0]) return;
  // Both sets start from the same reference, so the fast set runs ahead of the slow one.
  const Vec4 c = allMaterials[0]->getVector(kBendParam);
  const float dt = world().clock.deltaTime();
  // Each step covers a fraction of the remaining gap: at a factor of 0.1, a gap of 10 becomes 9,
  // then 8.1. The next frame starts from the slow value again, so the fast set does not build on
  // its own.
  const Vec4 slow = lerp(c, targetVector, dt * kSlowEase);
  const Vec4 fast = lerp(c, targetVector, dt * kFastEase);
  for (auto& m : allMaterials)
    if (m) m->setVector(kBendParam, slow);
  for (auto& m : otherMaterials)
    if (m) m->setVector(kBendParam, fast);
}

// A new target chosen midway simply redirects the easing from the current bend.
void LoopManager::onFrame() {
  if (!changeCurve) return;
  ChangeWorldCurve(true);
  // x has arrived once it rounds to the target; y stops wherever it has reached by then.
  if (sampleMat && roundToInt(sampleMat->getVector(kBendParam).x) == randomCurve) changeCurve = false;
}

void LoopManager::inspect(Inspector& in) {
  in("Currenttracknumber", Currenttracknumber);
  in("Addeddistance", Addeddistance);
  in("Trackpos", Trackpos);
  in("targetVector", targetVector);
  in("randomCurve", randomCurve);
  in("changeCurve", changeCurve);
  in.readOnly("Alltracks", Alltracks);
  in.readOnly("allMaterials", allMaterials);
  in.readOnly("otherMaterials", otherMaterials);
  // The bend as the reference material holds it now.
  in.readOnly("_QOffset", sampleMat ? sampleMat->getVector(kBendParam) : Vec4(0.0f));
}

}  // namespace nb
