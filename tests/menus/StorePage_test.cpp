// The store page plays its animators in turn, one per opening.
#include "menus/StorePage.h"

#include "menus_fixture.h"
#include "platform/ui/animator.h"

namespace nb::test {
namespace {

using StorePageTest = MenusTest;

TEST_F(StorePageTest, OpeningsPlayTheAnimatorsInTurnWrappingToTheFirst) {
  StorePage& p = page<StorePage>("StorePage");
  Animator& first = p.object().addChild("A").add<Animator>();
  Animator& second = p.object().addChild("B").add<Animator>();
  p.AllAnims = {first, second};
  // RandNo holds the index to play next. Three openings with two animators play 0, 1 and 0 again
  // and leave RandNo at 1. Both states are checked because an opening also switches the other
  // animator off.
  const bool expected[][2] = {{true, false}, {false, true}, {true, false}};
  for (const auto& e : expected) {
    p.Open();
    EXPECT_TRUE(shown(&p));
    EXPECT_EQ(first.enabled(), e[0]);
    EXPECT_EQ(second.enabled(), e[1]);
    p.Close();
  }
  EXPECT_EQ(StorePage::RandNo, 1);
}

TEST_F(StorePageTest, RandNoOutsideTheAnimatorsStartsAgainAtTheFirst) {
  StorePage& p = page<StorePage>("StorePage");
  Animator& only = p.object().addChild("A").add<Animator>();
  p.AllAnims = {only};
  // With one animator the only valid index is 0. Both 5 and -3 fall back to it, and RandNo then
  // moves on to 1.
  for (int start : {5, -3}) {
    SCOPED_TRACE(start);
    StorePage::RandNo = start;
    // Switched off first, so that finding it enabled is the work of this opening and not left over
    // from the pass before.
    only.setEnabled(false);
    p.Open();
    EXPECT_TRUE(only.enabled());
    EXPECT_EQ(StorePage::RandNo, 1);
  }
}

TEST_F(StorePageTest, APageWithoutAnimatorsStillOpens) {
  StorePage& p = page<StorePage>("StorePage");
  p.Open();
  EXPECT_TRUE(shown(&p));
  // With an empty list nothing is played and the index does not advance.
  EXPECT_EQ(StorePage::RandNo, 0);
}

}  // namespace
}  // namespace nb::test
