/*
 * Switches the menu scene between its pages by calling Close and Open on them, without touching
 * their root objects itself. onStart grants the nitrous gift and then picks the first page; later
 * switches reach the manager through Obj, as the garage page does once a bike is chosen. No
 * current page is recorded, so a full switch closes every page handle instead of just the one on
 * show.
 */
#include "menus/UIManager.h"

#include "menus/LevelselectionPage.h"
#include "menus/LoadingPage.h"
#include "menus/MenuPage.h"
#include "menus/NitrousGift.h"
#include "menus/SettingPage.h"
#include "menus/StorePage.h"
#include "menus/UpgradePage.h"
#include "menus/menus.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "platform/core/inspector.h"

namespace nb {

namespace {
template <MenuPageProtocol P>
void open(const Handle<P>& page) {
  if (P* p = page.get()) p->Open();
}
template <MenuPageProtocol P>
void close(const Handle<P>& page) {
  if (P* p = page.get()) p->Close();
}
}  // namespace

void UIManager::onCreated() { Obj = this; }

void UIManager::onStart() {
  grantNitrousGift();
  if (InGameUIManager::isFromIngame) {
    ShowUpgradePage();
    InGameUIManager::isFromIngame = false;
  } else {
    ShowMenuPage();
  }
}

void UIManager::HideAll() {
  // The page about to be opened is closed here too, so showing a page that is already up runs its
  // Close and then its Open again.
  close(_menupage);
  close(_levelselectionpage);
  close(_settingpage);
  close(_upgradepage);
  close(_levelcompletepage);
  close(_levelfailpage);
  close(_storepage);
  close(_loadingpage);
}

void UIManager::ShowMenuPage() {
  HideAll();
  open(_menupage);
}

void UIManager::ShowLevelSelectionPage() {
  HideAll();
  open(_levelselectionpage);
}

void UIManager::ShowSettingPage() {
  HideAll();
  open(_settingpage);
}

void UIManager::ShowUpgradePage() {
  HideAll();
  open(_upgradepage);
}

void UIManager::ShowLevelCompletePage() { open(_levelcompletepage); }
void UIManager::ShowLevelFailPage() { open(_levelfailpage); }
void UIManager::ShowStorePage() { open(_storepage); }
void UIManager::ShowLoadingPage() { open(_loadingpage); }

void UIManager::inspect(Inspector& in) {
  in.readOnly("_menupage", _menupage);
  in.readOnly("_levelselectionpage", _levelselectionpage);
  in.readOnly("_settingpage", _settingpage);
  in.readOnly("_upgradepage", _upgradepage);
  in.readOnly("_storepage", _storepage);
  in.readOnly("_loadingpage", _loadingpage);
}

}  // namespace nb
