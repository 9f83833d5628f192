/*
 * Draws ads over the running game and lets the player end them. present() builds a canvas for one
 * ad and appends a record to a list, but ends nothing itself. update() moves the countdowns and
 * the clip, decides which ads are over, takes them down and only then calls their callbacks. Fill
 * rates, latencies and times are read from the current settings when they are needed. The records
 * hold handles, so an ad whose objects were destroyed elsewhere still gets its ending.
 */
#include "ad_window.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "ad_settings.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "platform/ui/page_keys.h"
#include "platform/ui/ui_build.h"

namespace nb {

namespace {

const AdNetworkSettings& settingsOf(AdNetwork n) {
  const AdSettings& s = AdSettings::current();
  switch (n) {
    case AdNetwork::Mediation: return s.mediation;
    case AdNetwork::Direct: return s.direct;
    case AdNetwork::Engine: return s.engine;
  }
  return s.mediation;
}

// The maker's other games, one card per network, drawn: a name, a line and the card's colours.
struct Card {
  const char* title;
  const char* line;
  Vec4 back;
  Vec4 accent;
};
const Card& cardOf(AdNetwork n) {
  static const Card cards[3] = {
      {"SKY DRIFT", "GLIDE THE CANYONS. BEAT THE WIND.", {0.10f, 0.22f, 0.42f, 1.0f}, {0.55f, 0.85f, 1.0f, 1.0f}},
      {"TURBO TANKS", "TRACKS, TURRETS AND A TURBO BUTTON.", {0.30f, 0.16f, 0.08f, 1.0f}, {1.0f, 0.62f, 0.2f, 1.0f}},
      {"HARBOR RUSH", "LOAD THE SHIPS BEFORE THE TIDE TURNS.", {0.08f, 0.28f, 0.22f, 1.0f}, {0.45f, 1.0f, 0.7f, 1.0f}},
  };
  // The networks are numbered from 1, the cards from 0: Engine, 3, takes card 2. The clamp keeps
  // any other value inside the array.
  const int i = std::clamp(static_cast<int>(n) - 1, 0, 2);
  return cards[i];
}

constexpr Vec2 kCloseSize{84.0f, 84.0f};
constexpr Vec2 kSkipSize{200.0f, 70.0f};
constexpr int kDashes = 6;
constexpr float kRoadWidth = 360.0f;
constexpr float kDashPeriod = 0.6f;  // seconds a lane dash takes down the screen

}  // namespace

struct WindowAds::Shown {
  AdNetwork network;
  AdKind kind;
  double start = 0.0;
  EndedFn ended;
  Handle<Object> root;
  Handle<Object> closeBtn;
  Handle<Text> countdown;
  Handle<Image> progress;
  Handle<Object> bike;
  std::vector<Handle<Object>> dashes;
  // Shared with the button's click handler, which may outlive this record.
  std::shared_ptr<bool> pressed = std::make_shared<bool>(false);  // close or skip was clicked
  bool failed = false;
};

WindowAds::WindowAds() = default;
WindowAds::~WindowAds() {
  // Uninstalling comes first, so that AdSupply::current() falls back to the scripted supply and
  // does not keep a pointer to a dead object. The clear() below also covers a supply that was
  // never installed.
  if (&AdSupply::current() == this) AdSupply::install(nullptr);
  clear();
}

bool WindowAds::fills(AdNetwork network, AdKind kind) {
  const AdNetworkSettings& s = settingsOf(network);
  const double rate = kind == AdKind::Interstitial ? s.interstitialFill : s.videoFill;
  // Each call draws again, so asking twice can give two answers. A draw of 0.65 fills at a rate of
  // 0.7, a draw of 0.75 does not.
  return Random::value() < rate;
}

double WindowAds::latency(AdNetwork network) { return settingsOf(network).latencySeconds; }

void WindowAds::present(AdNetwork network, AdKind kind, EndedFn ended) {
  auto s = std::make_unique<Shown>();
  s->network = network;
  s->kind = kind;
  s->ended = std::move(ended);
  World* w = World::currentOrNull();
  if (!w) {
    // Without a world there is nothing to draw on. The ad is still queued, so its callback gets
    // Failed from the next update() and not from inside this call.
    s->failed = true;
    shown_.push_back(std::move(s));
    return;
  }
  s->start = w->clock.realTime();
  const Card& card = cardOf(network);
  const bool video = kind == AdKind::RewardedVideo;

  Object& root = w->create(video ? "RewardedAd" : "InterstitialAd");
  root.keepOnLoad = true;
  s->root = &root;
  Canvas& canvas = root.add<Canvas>();
  // A later ad lies above the ones already up: with one on screen, the second gets kSortOrder + 1.
  // update() likewise treats the last in the list as the topmost.
  canvas.sortOrder = kSortOrder + static_cast<int>(shown_.size());
  Object& backdrop = ui::fill(root, "Backdrop");
  ui::image(backdrop, card.back).setRaycastTarget(true);  // nothing beneath can be pressed
  ui::label(backdrop, "AdMark", std::string("AD  ·  ") + adNetworkName(network), 22.0f, {-520.0f, 320.0f}, {220.0f, 40.0f},
            TextAnchor::MiddleLeft)
      .color = Vec4(1.0f, 1.0f, 1.0f, 0.7f);
  std::shared_ptr<bool> pressed = s->pressed;
  // The page's keys: its one button is the default and the back button (Escape and the pad's B
  // are also read in update(), since an interstitial's card has no button at first).
  PageKeys& keys = root.add<PageKeys>();
  keys.navigate = false;

  if (!video) {
    ui::label(backdrop, "Title", card.title, 110.0f, {0.0f, 110.0f}, {1100.0f, 150.0f}).color = card.accent;
    ui::label(backdrop, "Line", card.line, 38.0f, {0.0f, -10.0f}, {1100.0f, 60.0f});
    Object& stripe = ui::rect(backdrop, "Stripe", {0.5f, 0.5f}, {0.0f, -110.0f}, {700.0f, 14.0f});
    ui::image(stripe, card.accent, "rounded");
    s->countdown = &ui::label(backdrop, "CloseIn", "", 26.0f, {520.0f, 320.0f}, {200.0f, 40.0f});
    Button& close = ui::button(backdrop, "CloseAd", "X", {560.0f, 300.0f}, kCloseSize, Vec4(0.0f, 0.0f, 0.0f, 0.6f), 44.0f);
    // The click only sets a flag. The ad is taken down in update(), not while its own button is
    // still handling the press.
    close.onClick([pressed] { *pressed = true; });
    close.object().setActive(AdSettings::current().closeButtonSeconds <= 0.0);
    s->closeBtn = &close.object();
    keys.defaultButton = &close;
    keys.backButton = &close;
  } else {
    // The clip: a road seen from above, its lane dashes running down, a bike weaving on it.
    Object& road = ui::rect(backdrop, "Road", {0.5f, 0.5f}, {0.0f, 0.0f}, {kRoadWidth, 720.0f});
    ui::image(road, Vec4(0.16f, 0.16f, 0.18f, 1.0f));
    // The dashes all start at the centre of the road; update() spreads them out.
    for (int i = 0; i < kDashes; ++i) {
      Object& d = ui::rect(road, "Dash" + std::to_string(i), {0.5f, 0.5f}, {0.0f, 0.0f}, {12.0f, 60.0f});
      ui::image(d, Vec4(1.0f, 1.0f, 1.0f, 0.8f));
      s->dashes.push_back(Handle<Object>(&d));
    }
    Object& bike = ui::rect(road, "Bike", {0.5f, 0.5f}, {0.0f, 0.0f}, {46.0f, 96.0f});  // moved in update()
    ui::image(bike, card.accent, "rounded");
    s->bike = &bike;
    ui::label(backdrop, "Title", card.title, 64.0f, {-420.0f, 120.0f}, {420.0f, 90.0f}).color = card.accent;
    ui::label(backdrop, "Line", card.line, 26.0f, {-420.0f, 40.0f}, {420.0f, 100.0f});
    s->countdown = &ui::label(backdrop, "Countdown", "", 40.0f, {420.0f, 120.0f}, {400.0f, 60.0f});
    Object& track = ui::rect(backdrop, "ClipTrack", {0.5f, 0.0f}, {0.0f, 30.0f}, {1100.0f, 12.0f});
    ui::image(track, Vec4(1.0f, 1.0f, 1.0f, 0.2f));
    Object& bar = ui::rect(track, "ClipProgress", {0.5f, 0.5f}, {0.0f, 0.0f}, {1100.0f, 12.0f});
    Image& fill = ui::image(bar, card.accent);
    fill.fillMethod = FillMethod::Horizontal;
    fill.setFillAmount(0.0f);
    s->progress = &fill;
    Button& skip = ui::button(backdrop, "SkipAd", "SKIP", {480.0f, -260.0f}, kSkipSize, Vec4(0.0f, 0.0f, 0.0f, 0.6f), 30.0f);
    skip.onClick([pressed] { *pressed = true; });
    keys.defaultButton = &skip;
    keys.backButton = &skip;
  }
  Log::debugf("{} {} on screen", adNetworkName(network), video ? "rewarded video" : "interstitial");
  shown_.push_back(std::move(s));
}

void WindowAds::update(double realNow) {
  now_ = std::max(now_, realNow);
  const AdSettings& settings = AdSettings::current();
  // Escape ends the topmost ad only, and the page beneath does not see that press.
  bool escape = false;
  for (Key k : {Key::Escape, Key::PadB}) {
    // With no ad up the key is left alone, so the page gets it as usual.
    if (!Input::keyWentDown(k) || shown_.empty()) continue;
    escape = true;
    Input::swallowKey(k);
  }

  std::vector<std::pair<EndedFn, AdEnding>> ending;
  for (size_t i = 0; i < shown_.size();) {
    Shown& s = *shown_[i];
    const bool top = i + 1 == shown_.size();
    const double t = now_ - s.start;
    std::optional<AdEnding> end;
    if (s.failed || !s.root.valid()) {
      // An ad whose objects have gone counts as closed or skipped, so a video cut off like this
      // earns no reward. It must still end, or the cover would stay on.
      end = s.failed ? AdEnding::Failed : (s.kind == AdKind::Interstitial ? AdEnding::Closed : AdEnding::Skipped);
    } else if (s.kind == AdKind::Interstitial) {
      // With a wait of 3 s and 1.2 s gone, 1.8 is left and the text reads "CLOSE IN 2". At 3 s the
      // text empties and the button appears in the same corner.
      const double wait = settings.closeButtonSeconds - t;
      if (Object* close = s.closeBtn.get()) close->setActive(wait <= 0.0);
      if (Text* c = s.countdown.get()) c->text = wait > 0.0 ? "CLOSE IN " + std::to_string(static_cast<int>(std::ceil(wait))) : "";
      if (*s.pressed || (top && escape)) end = AdEnding::Closed;
    } else {
      // The floor keeps t / length from dividing by zero when videoSeconds is 0. For a 6 s clip at
      // 4.5 s, the text reads "REWARD IN 2" and the bar is at 0.75.
      const double length = std::max(0.1, settings.videoSeconds);
      const double left = length - t;
      if (Text* c = s.countdown.get())
        c->text = "REWARD IN " + std::to_string(std::max(0, static_cast<int>(std::ceil(left))));
      if (Image* p = s.progress.get()) p->setFillAmount(static_cast<float>(t / length));
      for (size_t d = 0; d < s.dashes.size(); ++d) {
        if (Object* dash = s.dashes[d].get()) {
          // Each dash is a sixth of a cycle ahead of the one before, and fmod wraps it from the
          // bottom back to the top. At t = 0.15, dash 2 has phase 0.25 + 0.333 = 0.583, so y =
          // -60; dash 5 wraps to 0.083, so y = 300.
          const double phase = std::fmod(t / kDashPeriod + static_cast<double>(d) / kDashes, 1.0);
          dash->setLocalPosition(Vec3(0.0f, static_cast<float>(360.0 - 720.0 * phase), 0.0f));
        }
      }
      // The swing is 360 * 0.3 = 108 to each side. With half the bike's width, 23, it reaches 131,
      // inside the road's edge at 180.
      if (Object* bike = s.bike.get())
        bike->setLocalPosition(Vec3(static_cast<float>(std::sin(t * 1.7) * kRoadWidth * 0.3), -200.0f, 0.0f));
      // The press is tested before the time, so a skip in the very update where the clip runs out
      // counts as skipped.
      if (*s.pressed || (top && escape))
        end = AdEnding::Skipped;
      else if (left <= 0.0)
        end = AdEnding::Watched;
    }
    if (!end) {
      ++i;
      continue;
    }
    if (Object* root = s.root.get()) root->world().destroy(*root);
    // The callback is moved out before the erase below destroys the record. The index then stays
    // where it is, because the next ad has moved into this place.
    ending.emplace_back(std::move(s.ended), *end);
    shown_.erase(shown_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Called once the list is settled: an ending may put up another ad (a network's fallback).
  for (auto& [fn, e] : ending)
    if (fn) fn(e);
}

void WindowAds::clear() {
  for (auto& s : shown_)
    if (Object* root = s->root.get()) root->world().destroy(*root);
  shown_.clear();
}

}  // namespace nb
