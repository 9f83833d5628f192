#include "content/RacePages.h"

#include <string>

#include "content/GameServiceButtons.h"
#include "content/PageWidgets.h"
#include "content/SocialPanels.h"
#include "content/key_caps.h"
#include "content/quit_question.h"
#include "content/sounds.h"
#include "content/toast_view.h"
#include "menus/LoadingPage.h"
#include "missions/EndScoreDisplayer.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "missions/PauseInfo.h"
#include "missions/PausePage.h"
#include "missions/ResumePage.h"
#include "missions/TiltTuto.h"
#include "platform/audio/audio_source.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"

namespace nb::content {

namespace {

using namespace widgets;

// The resume countdown ring.
constexpr Vec2 kCountdownSize{210.0f, 210.0f};

// A labelled figure row: "LABEL" on the left, the named text on the right.
Text& figure(Object& panel, const char* label, const char* name, float y) {
  addText(panel, std::string(name) + "Label", label, kBodyFont, {-150.0f, y}, {300.0f, 48.0f}, TextAnchor::MiddleLeft);
  return addText(panel, name, "0", kBodyFont, {170.0f, y}, {260.0f, 48.0f}, TextAnchor::MiddleRight);
}

// Keys on a page: Return, Space or a controller's A press `defaultButton`, Escape or B press
// `backButton`, the arrows move between the page's buttons; the buttons show their keys.
PageKeys& pageKeys(Object& root, Button& defaultButton, Button* backButton) {
  PageKeys& k = root.add<PageKeys>();
  k.defaultButton = defaultButton;
  addKeyCap(defaultButton.object(), "ENTER");
  if (backButton) {
    k.backButton = *backButton;
    if (backButton != &defaultButton) addKeyCap(backButton->object(), "ESC");
  }
  return k;
}

// The four figures and the two buttons of a result page.
template <class P>
P& resultPage(Object& canvas, const char* name, const char* title, const Vec4& titleColor) {
  Object& panel = page(canvas, name, title, titleColor);
  Object& root = *panel.parent();
  P& p = root.add<P>();
  p.TotalHurt = figure(panel, "TAKEDOWNS", "TotalHurt", 95.0f);
  p.CoinsEarned = figure(panel, "COINS", "CoinsEarned", 45.0f);
  p.LevelScore = figure(panel, "SCORE", "LevelScore", -5.0f);
  p.Rank = addText(panel, "Rank", "", kBodyFont, {0.0f, -70.0f}, {700.0f, 52.0f});
  p.Rank->color = kGold;
  Button& home = addButton(panel, "Home", "HOME", {-150.0f, -170.0f}, kNeutral);
  home.bind<&ResultPage::Home>(p);
  Button& next = addButton(panel, "Next", "NEXT", {150.0f, -170.0f}, kGo);
  next.bind<&ResultPage::Next>(p);
  pageKeys(root, next, &home);
  root.setActive(false);
  return p;
}

// The tilt hint: a strip under the takedown counter, over the top edge of the help and target
// panels, in the first seconds of the first races.
Object& tiltHint(Object& canvas) {
  Object& hint = uiObject(canvas, "TiltTuto", {0.5f, 1.0f}, {0.0f, -74.0f}, {560.0f, 48.0f}, {0.5f, 1.0f});
  Object& description = uiObject(hint, "description", {0.5f, 0.5f}, {0.0f, 0.0f}, {560.0f, 48.0f});
  addImage(description, kPanel, "rounded");
  // On a desktop the keys steer; a phone is tilted.
  fillingText(description, "Label", Input::hasKeyboard ? "LEFT / RIGHT (OR A / D) TO STEER" : "TILT (OR LEFT / RIGHT) TO STEER",
              26.0f);
  hint.add<TiltTuto>().description = description;
  return hint;
}

}  // namespace

RacePages buildRacePages(World& world, InGameUIManager& manager) {
  RacePages pages;
  PageKeys* targetKeys = nullptr;
  Object& canvas = world.create("PagesCanvas");
  canvas.add<Canvas>().sortOrder = kPagesSortOrder;
  pages.canvas = &canvas;

  // The help overlay of level 1: two screens, each for 3 s, then the target.
  {
    Object& help = backdrop(canvas, "HelpPage");
    // A phone is tilted and tapped; on a desktop the help names the keys.
    const char* phone[2][2] = {{"TILT TO STEER", "WEAVE THROUGH THE TRAFFIC: ONE HIT ENDS THE RIDE"},
                               {"KICK AND PUNCH THE BIKERS", "TAKE THEM DOWN, FIRE NITROUS, BEAT THEM TO THE FINISH"}};
    const char* desk[2][2] = {{"LEFT / RIGHT TO STEER", "A / D STEER TOO. WEAVE THROUGH THE TRAFFIC: ONE HIT ENDS THE RIDE"},
                              {"Z PUNCHES, X KICKS", "TAKE THE BIKERS DOWN, FIRE NITROUS WITH UP, BEAT THEM TO THE FINISH"}};
    const auto& lines = Input::hasKeyboard ? desk : phone;
    Object* screens[2] = {};
    for (int i = 0; i < 2; ++i) {
      Object& screen = uiObject(help, i == 0 ? "Help_1" : "Help_2", {0.5f, 0.5f}, {0.0f, 0.0f}, kPanelSize);
      addImage(screen, kPanel, "rounded");
      addText(screen, "Title", lines[i][0], kTitleFont, {0.0f, 60.0f}, {700.0f, 80.0f}).color = kGold;
      addText(screen, "Body", lines[i][1], kBodyFont, {0.0f, -50.0f}, {680.0f, 120.0f});
      screens[i] = &screen;
    }
    help.setActive(false);
    pages.HelpPage = &help;
    pages.Help_1 = screens[0];
    pages.Help_2 = screens[1];
  }

  // The target page: the level's target, and the button that starts the race.
  {
    Object& panel = page(canvas, "TargetPage", "TARGET", kGold);
    pages.TargetPage = panel.parent();
    pages.TargetText = &addText(panel, "TargetText", "", kBodyFont, {0.0f, 30.0f}, {700.0f, 160.0f});
    Button& start = addButton(panel, "CloseTargetpage", "START", {0.0f, -160.0f}, kGo);
    start.bind<&InGameUIManager::CloseTargetpage>(manager);
    // The race's top page: Escape asks whether to quit (the question is made below).
    targetKeys = &pageKeys(*pages.TargetPage, start, nullptr);
    pages.TargetPage->setActive(false);
  }

  // Over the help and target panels' top edge, under every page that follows.
  pages.tiltHint = &tiltHint(canvas);

  // The pause page with the race's figures; RETRY gives the race up.
  {
    const PausePageParts p = buildPausePage(canvas, "Retry", "RETRY");
    p.giveUp->bind<&PausePage::Retry>(*p.page);
    pages.pause = p.page;
  }

  // The resume page: the countdown ring empties over about 8.3 s.
  {
    Object& panel = page(canvas, "ResumePage", "CONTINUE THE RIDE?");
    Object& root = *panel.parent();
    ResumePage& p = root.add<ResumePage>();
    Object& ringBack = uiObject(panel, "Countdown", {0.5f, 0.5f}, {0.0f, 25.0f}, kCountdownSize);
    addImage(ringBack, Vec4(1.0f, 1.0f, 1.0f, 0.15f), "ring");
    Object& ring = uiObject(ringBack, "FillImage", {0.5f, 0.5f}, {0.0f, 0.0f}, kCountdownSize);
    Image& fill = addImage(ring, kGold, "ring");
    fill.fillMethod = FillMethod::Radial360;
    fill.fillOrigin = 2;  // from the top
    p.FillImage = fill;
    Button& no = addButton(panel, "ShowLevelFailPage", "NO THANKS", {-150.0f, -170.0f}, kNeutral);
    no.bind<&ResumePage::ShowLevelFailPage>(p);
    Button& watch = addButton(panel, "WatchVideo", "WATCH VIDEO", {150.0f, -170.0f}, kGo);
    watch.bind<&ResumePage::WatchVideo>(p);
    pageKeys(root, watch, &no);
    root.setActive(false);
    pages.resume = &p;
  }

  pages.complete = &resultPage<LevelCompletePage>(canvas, "LevelCompletePage", "LEVEL COMPLETE", kGold);
  addServicePanels(pages.complete->object(), PanelsLayout::BesideCentredPanel);
  gameServiceButtons(pages.complete->object(), ServiceButtonsPlace::BelowPanel);
  pages.fail = &resultPage<LevelFailPage>(canvas, "LevelFailPage", "LEVEL FAILED", Vec4(1.0f, 0.35f, 0.3f, 1.0f));

  // The loading page, over everything.
  {
    Object& root = backdrop(canvas, "LoadingPage", Vec4(0.02f, 0.02f, 0.03f, 0.96f));
    addText(root, "Label", "LOADING...", kTitleFont, {0.0f, 0.0f}, {700.0f, 90.0f});
    pages.loading = &root.add<LoadingPage>();
    root.setActive(false);
  }

  pages.quit = &buildQuitQuestion(canvas);
  if (targetKeys) targetKeys->onBack = [q = Handle<QuitQuestion>(pages.quit)] {
    if (QuitQuestion* question = q.get()) question->Ask();
  };
  pages.toast = &buildToastView(canvas);

  manager._pausepage = pages.pause;
  manager._resumepage = pages.resume;
  manager._levelcompletepage = pages.complete;
  manager._levelfailpage = pages.fail;
  manager._loadingpage = pages.loading;
  manager.HelpPage = pages.HelpPage;
  manager.Help_1 = pages.Help_1;
  manager.Help_2 = pages.Help_2;
  manager.TargetPage = pages.TargetPage;
  manager.TargetText = pages.TargetText;
  return pages;
}

PausePageParts buildPausePage(Object& canvas, const char* giveUpName, const char* giveUpLabel) {
  Object& panel = page(canvas, "PausePage", "PAUSED");
  Object& root = *panel.parent();
  PausePage& p = root.add<PausePage>();
  PauseInfo& info = panel.add<PauseInfo>();
  info.coinsTxt = figure(panel, "COINS", "coinsTxt", 80.0f);
  info.killedTxt = figure(panel, "TAKEDOWNS", "killedTxt", 25.0f);
  Button& giveUp = addButton(panel, giveUpName, giveUpLabel, {-150.0f, -150.0f}, kStop);
  Button& go = addButton(panel, "ContinueTheGame", "CONTINUE", {150.0f, -150.0f}, kGo);
  go.bind<&PausePage::ContinueTheGame>(p);
  // Return, Escape, P and a controller's Start all continue.
  PageKeys& k = pageKeys(root, go, &go);
  k.keys = {{Key::P, Handle<Button>(&go)}, {Key::PadStart, Handle<Button>(&go)}};
  root.setActive(false);
  return {&p, &giveUp};
}

QuitQuestion& buildQuitQuestion(Object& canvas) {
  Object& panel = page(canvas, "QuitPage", "QUIT THE GAME?");
  Object& root = *panel.parent();
  addText(panel, "Body", "YOUR PROGRESS IS SAVED", kBodyFont, {0.0f, 40.0f}, {700.0f, 60.0f});
  QuitQuestion& q = canvas.add<QuitQuestion>();
  q.page = root;
  Button& stay = addButton(panel, "Stay", "STAY", {-150.0f, -150.0f}, kNeutral);
  stay.bind<&QuitQuestion::Stay>(q);
  Button& quit = addButton(panel, "Quit", "QUIT", {150.0f, -150.0f}, kStop);
  quit.bind<&QuitQuestion::Quit>(q);
  pageKeys(root, quit, &stay);
  root.setActive(false);
  return q;
}

GameOverPanel buildGameOverPanel(Object& canvas) {
  Object& panel = page(canvas, "ResumePage", "GAME OVER");
  panel.get<Image>()->color.a = 1.0f;  // over the race controller's game-over label
  Object& root = *panel.parent();
  EndScoreDisplayer& d = root.add<EndScoreDisplayer>();
  d.coinsText = figure(panel, "COINS", "coinsText", 95.0f);
  d.distancetext = figure(panel, "DISTANCE", "distancetext", 45.0f);
  d.bestDistanceText = figure(panel, "BEST", "bestDistanceText", -5.0f);
  d.killedEnemy = figure(panel, "TAKEDOWNS", "killedEnemy", -55.0f);
  // A new best grows the sticker to three times this size.
  Object& sticker = uiObject(panel, "NewSticker", {0.5f, 0.5f}, {250.0f, 150.0f}, {30.0f, 12.0f});
  addImage(sticker, kStop, "rounded");
  addText(sticker, "Label", "NEW!", 9.0f, {0.0f, 0.0f}, {30.0f, 12.0f});
  sticker.setActive(false);
  d.NewSticker = sticker;
  AudioSource& slider = root.add<AudioSource>();
  slider.clip = gameSound(sound::kSlider);
  d.sliderSound = slider;
  Button& menu = addButton(panel, "ShowMainMenu", "MAIN MENU", {0.0f, -150.0f}, kGo);
  pageKeys(root, menu, &menu);
  root.setActive(false);
  return {&root, &menu};
}

}  // namespace nb::content
