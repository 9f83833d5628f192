#include "missions/ResultPage.h"

#include <fmt/format.h>

#include "missions/InGameUIManager.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "race/RaceRecord.h"

namespace nb {

std::string ResultPage::rankText(int playerRank) { return fmt::format("YOUR    {}    POSITION", playerRank); }

void ResultPage::set(const Handle<Text>& t, const std::string& s) {
  if (t) t->setText(s);
}

void ResultPage::showFigures() {
  object().setActive(true);
  set(TotalHurt, std::to_string(RaceRecord::EnemyKilled));
  set(CoinsEarned, std::to_string(RaceRecord::collectedCoinsCounts));
  set(Rank, rankText(InGameUIManager::PlayerRank));
}

void ResultPage::Close() { object().setActive(false); }

void ResultPage::Next() { leave(true); }

void ResultPage::Home() { leave(false); }

void ResultPage::leave(bool fromIngame) {
  InGameUIManager::isFromIngame = fromIngame;
  if (InGameUIManager* m = InGameUIManager::Obj.get()) m->ShowLoadingPage();
  Close();
  // Without a menu scene the load is refused and logged, and the race scene stays as it is.
  world().loadScene(kMenuScene);
}

}  // namespace nb
