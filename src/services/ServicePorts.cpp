/*
 * Holds the bookkeeping behind the slots: which empty ones have already been reported, and the
 * reset that empties them all, which is also registered with the state registry.
 */
#include "services/ServicePorts.h"

#include <set>

#include "platform/core/log.h"
#include "platform/core/state.h"

namespace nb {

namespace {

std::set<std::string, std::less<>>& logged() {
  // A function-local static is built on first use, so it is ready even if called during static
  // initialization. The transparent comparator allows lookup by string_view without building a
  // string.
  static std::set<std::string, std::less<>> s;
  return s;
}

const bool g_registered = [] {
  StateRegistry::add({"ServicePorts.slots", [] { ServicePorts::clear(); }, [] { return std::string("slots"); },
                      [](std::string_view) { return false; }});
  return true;
}();

}  // namespace

void ServicePorts::missing(std::string_view name) {
  if (logged().contains(name)) return;
  logged().emplace(name);
  Log::debugf("{}: nothing installed", name);
}

// Each new slot must be added here too, or its old function would survive a reset.
void ServicePorts::clear() {
  CheckAutoSignIn = nullptr;
  ShowLeaderBoards = nullptr;
  ShowAchievements = nullptr;
  SubmitScoreToLB = nullptr;
  Check_UnlockAchievement = nullptr;
  ShowMoreGames = nullptr;
  ShowToastMsg = nullptr;
  CallNative = nullptr;
  LoadDummyUrls = nullptr;
  InitPushLocally = nullptr;
  IsCreatedMGList = nullptr;
  CreateMGList = nullptr;
  ShowSocialBtns = nullptr;
  HideSocialBtns = nullptr;
  ShowLCMoreGames = nullptr;
  HideLCMoreGames = nullptr;
  OpenMenuAdPage = nullptr;
  OpenRatePage = nullptr;
  OpenSharePage = nullptr;
  OpenCoinsAddedPopUp = nullptr;
  logged().clear();
}

}  // namespace nb
