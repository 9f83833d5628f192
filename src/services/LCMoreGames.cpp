/*
 * Fills a fixed set of tiles with the feed's pictures and shows one tile per opening. Four
 * ServicePorts hooks, set in onCreated, let other services open, close, fill and query the panel.
 * CreateMGList records the count that bounds the rotation and putPictures copies the sprites; Open
 * runs whichever is needed before it advances the stored index.
 */
#include "services/LCMoreGames.h"

#include <algorithm>

#include "platform/core/inspector.h"
#include "platform/core/log.h"
#include "platform/device/application.h"
#include "platform/ui/image.h"
#include "race/PrefKeys.h"
#include "services/AdManager.h"
#include "services/ServicePorts.h"

namespace nb {

namespace {

// A slot may be null, so the list's size alone doesn't tell whether there is a picture to show.
bool anyPicture(const AdManager& m) {
  return std::any_of(m.MgImgList.begin(), m.MgImgList.end(), [](const SpritePtr& s) { return s != nullptr; });
}

}  // namespace

void LCMoreGames::onCreated() {
  instance = this;
  IsCreatedMGList = false;
  object().setActive(false);
  ServicePorts::ShowLCMoreGames = [] {
    if (LCMoreGames* c = instance.get()) c->Open();
  };
  ServicePorts::HideLCMoreGames = [] {
    if (LCMoreGames* c = instance.get()) c->Close();
  };
  ServicePorts::IsCreatedMGList = [] {
    const LCMoreGames* c = instance.get();
    return c && c->IsCreatedMGList;
  };
  ServicePorts::CreateMGList = [](int count) {
    if (LCMoreGames* c = instance.get()) c->CreateMGList(count);
  };
}

void LCMoreGames::onDestroyed() {
  // A newer panel that holds the instance keeps its hooks.
  if (instance.get() != this && instance.valid()) return;
  ServicePorts::ShowLCMoreGames = nullptr;
  ServicePorts::HideLCMoreGames = nullptr;
  ServicePorts::IsCreatedMGList = nullptr;
  ServicePorts::CreateMGList = nullptr;
}

void LCMoreGames::putPictures() {
  const AdManager* m = AdManager::instance.get();
  if (!m) return;
  // Surplus tiles or pictures are left out, so neither list is read past its end.
  const size_t n = std::min(m->MgImgList.size(), MGList.size());
  for (size_t i = 0; i < n; ++i)
    if (Object* tile = MGList[i].get())
      if (Image* img = tile->get<Image>()) img->sprite = m->MgImgList[i];
}

void LCMoreGames::CreateMGList(int count) {
  MgListCount = count;
  IsCreatedMGList = true;
  putPictures();
}

void LCMoreGames::Open() {
  const AdManager* m = AdManager::instance.get();
  if (!m || !anyPicture(*m)) return;
  // A panel made after the feed finished (a later scene) takes the pictures at its first opening;
  // one opened while pictures still arrive takes the ones that came since.
  if (!IsCreatedMGList)
    CreateMGList(static_cast<int>(m->MgImgList.size()));
  else
    putPictures();
  object().setActive(true);
  for (const Handle<Object>& tile : MGList)
    if (Object* t = tile.get()) t->setActive(false);
  // Without this return, index 0 below would be read from an empty list.
  if (MGList.empty()) return;
  const int count = std::min(MgListCount, static_cast<int>(MGList.size()));
  int i = PrefKeys::get(PrefKeys::LastShownMGIndex) + 1;
  // With 3 tiles and 3 pictures a stored 1 gives 2, and a stored 2 gives 3, which wraps to 0. The
  // test also catches an index stored when there were more tiles.
  if (i >= count || i < 0) i = 0;
  if (Object* t = MGList[static_cast<size_t>(i)].get()) t->setActive(true);
  PrefKeys::set(PrefKeys::LastShownMGIndex, i);
}

void LCMoreGames::Close() { object().setActive(false); }

void LCMoreGames::MGBtnClick(int index) {
  const AdManager* m = AdManager::instance.get();
  // The index counts from 0, the logged number from 1.
  if (!m || index < 0 || index >= static_cast<int>(m->MgLinkToList.size())) {
    Log::errorf("More games: no link for game {}", index + 1);
    return;
  }
  Application::openURL(m->MgLinkToList[static_cast<size_t>(index)]);
}

void LCMoreGames::inspect(Inspector& in) {
  in("IsCreatedMGList", IsCreatedMGList);
  in("MgListCount", MgListCount);
}

}  // namespace nb
