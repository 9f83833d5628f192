/*
 * Refreshes both figures every frame, passing one shared buffer through show() for each in turn; a
 * figure whose text is missing is skipped.
 */
#include "missions/PauseInfo.h"

#include <fmt/format.h>

#include "platform/ui/text.h"
#include "race/RaceRecord.h"

namespace nb {

namespace {
void show(Text* t, std::string& scratch, int value) {
  if (!t) return;
  scratch.clear();
  fmt::format_to(std::back_inserter(scratch), "{}", value);
  t->setText(scratch);
}
}  // namespace

void PauseInfo::onFrame() {
  show(coinsTxt.get(), scratch_, RaceRecord::collectedCoinsCounts);
  show(killedTxt.get(), scratch_, RaceRecord::EnemyKilled);
}

}  // namespace nb
