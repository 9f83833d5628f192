#pragma once
// The page manager of the menu scene: it holds the eight pages and switches between them. Which
// page is visible is the set of active page objects; the full-page openers close every page first
// (HideAll), the store and loading pages open over the current page.
//
// Hooks:
//   onCreated  Obj = this (each menu scene's manager replaces the last)
//   onStart    back from a race with Next (InGameUIManager.isFromIngame) the garage page opens and
//              the flag is cleared; otherwise the main menu page opens
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class MenuPage;
class LevelselectionPage;
class SettingPage;
class UpgradePage;
class LevelCompletePage;
class LevelFailPage;
class StorePage;
class LoadingPage;

class UIManager : public Component {
 public:
  NB_COMPONENT(UIManager)
  NB_STATIC(UIManager, Handle<UIManager>, Obj);

  // ---- editor fields: the pages (any may be absent; an absent page is skipped)
  Handle<MenuPage> _menupage;
  Handle<LevelselectionPage> _levelselectionpage;
  Handle<SettingPage> _settingpage;
  Handle<UpgradePage> _upgradepage;
  Handle<LevelCompletePage> _levelcompletepage;
  Handle<LevelFailPage> _levelfailpage;
  Handle<StorePage> _storepage;
  Handle<LoadingPage> _loadingpage;

  // Close() on the menu, level-selection, settings, garage, level-complete, level-fail, store and
  // loading pages, in that order.
  void HideAll();
  // HideAll(), then the page's Open().
  void ShowMenuPage();
  void ShowLevelSelectionPage();
  void ShowSettingPage();
  void ShowUpgradePage();
  // The page's Open() only.
  void ShowLevelCompletePage();
  void ShowLevelFailPage();
  // Over the current page: the page's Open() only.
  void ShowStorePage();
  void ShowLoadingPage();

  void onCreated() override;
  void onStart() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
