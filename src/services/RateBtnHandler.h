#pragma once
// A rate button on any page: it opens the rating prompt until the player has answered it once,
// then stays inert.
//
// Hooks:
//   onEnabled   listens to RatePage.RateSuccessCallBack; onDisabled stops
//   onStart     inert when "IsRated" is "true"; otherwise interactable, its click opens the prompt
#include "platform/core/object.h"

namespace nb {

class Button;

class RateBtnHandler : public Component {
 public:
  NB_COMPONENT(RateBtnHandler)

  void RateSuccessCheck();

  void onEnabled() override;
  void onDisabled() override;
  void onStart() override;

 private:
  bool bound_ = false;
};

}  // namespace nb
