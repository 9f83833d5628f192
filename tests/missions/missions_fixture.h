#pragma once
// The missions tests' fixture: the riding fixture's world (physics, tweens, input, camera, sound,
// race controls, nitrous indicator and in-race manager) with the race pages wired into the in-race
// manager, its music and jingles, and a recorder standing in for the ad manager so a test sees
// which pages reported their opening.
#include <string>
#include <vector>

#include "race/MenuChoices.h"
#include "menus/LoadingPage.h"
#include "missions/AdSeam.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "missions/PausePage.h"
#include "missions/ResumePage.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "riding/riding_fixture.h"

namespace nb::test {

struct MissionsTest : RidingTest {
  struct Report {
    AdSeam::PageType page;
    int level;
    int score;
    bool operator==(const Report&) const = default;
  };
  std::vector<Report> reports;

  struct ResultTexts {
    Text* TotalHurt = nullptr;
    Text* CoinsEarned = nullptr;
    Text* LevelScore = nullptr;
    Text* Rank = nullptr;
  };
  LevelCompletePage* complete = nullptr;
  LevelFailPage* fail = nullptr;
  ResultTexts completeTexts, failTexts;
  ResumePage* resume = nullptr;
  Image* fill = nullptr;
  PausePage* pause = nullptr;
  LoadingPage* loading = nullptr;
  AudioSource* levelCompClip = nullptr;
  AudioSource* levelFailClip = nullptr;
  AudioSource* inGameClip = nullptr;

  MissionsTest() {
    AdSeam::adManager = [this](AdSeam::PageType p, int level, int score) { reports.push_back({p, level, score}); };
    complete = &page<LevelCompletePage>("LevelCompletePage");
    completeTexts = texts(*complete);
    fail = &page<LevelFailPage>("LevelFailPage");
    failTexts = texts(*fail);
    resume = &page<ResumePage>("ResumePage");
    fill = &resume->object().addChild("FillImage").add<Image>();
    resume->FillImage = fill;
    pause = &page<PausePage>("PausePage");
    loading = &page<LoadingPage>("LoadingPage");
    manager->_levelcompletepage = complete;
    manager->_levelfailpage = fail;
    manager->_resumepage = resume;
    manager->_pausepage = pause;
    manager->_loadingpage = loading;
    levelCompClip = &clip("LevelCompClip", 2.0);
    levelFailClip = &clip("LevelFailClip", 2.0);
    inGameClip = &clip("InGameClip", 30.0);
    inGameClip->loop = true;
    inGameClip->play();
    manager->LevelCompClip = levelCompClip;
    manager->LevelFailClip = levelFailClip;
    manager->InGameClip = inGameClip;
  }
  ~MissionsTest() override {
    AdSeam::adManager = nullptr;
    RewardedVideo::install(nullptr);
  }

  ResultTexts texts(ResultPage& p) {
    ResultTexts t;
    t.TotalHurt = &p.object().addChild("TotalHurt").add<Text>();
    t.CoinsEarned = &p.object().addChild("CoinsEarned").add<Text>();
    t.LevelScore = &p.object().addChild("LevelScore").add<Text>();
    t.Rank = &p.object().addChild("Rank").add<Text>();
    p.TotalHurt = t.TotalHurt;
    p.CoinsEarned = t.CoinsEarned;
    p.LevelScore = t.LevelScore;
    p.Rank = t.Rank;
    return t;
  }
  AudioSource& clip(const std::string& name, double seconds) {
    AudioSource& s = manager->object().addChild(name).add<AudioSource>();
    s.clip = AudioClip::silent(name, seconds);
    return s;
  }

  int reportsOf(AdSeam::PageType p) const {
    int n = 0;
    for (const Report& r : reports) n += r.page == p ? 1 : 0;
    return n;
  }
  static bool shown(const Component& c) { return c.object().activeSelf(); }

  // The bike's gameEnded as the bike raises it: every frame for `seconds` (its rider's fall).
  void crash(double seconds = 1.0) {
    const int n = static_cast<int>(seconds * 60.0 + 0.5);
    for (int i = 0; i < n; ++i) {
      playerBIKEControl::gameEnded.raise();
      frames(1);
    }
  }
};

}  // namespace nb::test
