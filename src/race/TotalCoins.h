#pragma once
// Shows and changes the second coin balance, "TotalCoins" (the consumables screen and the 3D
// garage spend it). Developer keys: G adds 1000, D deletes every saved key.
#include "platform/core/inspector.h"
#include "platform/core/object.h"
#include "platform/core/state.h"

namespace nb {

class TextMesh;

class TotalCoins : public Component {
 public:
  NB_COMPONENT(TotalCoins)
  // The instance created last.
  NB_STATIC(TotalCoins, Handle<TotalCoins>, staticInstance);

  int totalCoins = 0;           // the value last read
  Handle<TextMesh> coinsTxt;    // the 3D text showing it, as a plain decimal number

  void UpdateCoins();
  void AddCoins(int n);
  // Deducts with no floor: callers check the balance first.
  void deductCoins(int n);
  int getCoinCount() const;
  // Deletes every key in the store, then shows the balance again.
  void ClearCoins();
  // A purchase's side, with or without a display in the scene: the balance, and a deduction
  // through staticInstance when there is one (so it shows), else straight from the store.
  static int balance();
  static void deductFromBalance(int n);

  // at creation: staticInstance = this, then UpdateCoins()
  void onCreated() override;
  // each frame: the developer keys, then UpdateCoins()
  void onFrame() override;
  void inspect(Inspector& in) override;
};

}  // namespace nb
