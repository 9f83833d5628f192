#pragma once
// The services layer: the ad manager (the hub every page reports to) and the services
// enumerations (PageType, RewardType, RewardDescType, GameCategory, RewardVideoCallback), the ad
// network facade, the reward dispatcher and the welcome gift page.
#include "services/AdController.h"
#include "services/AdManager.h"
#include "services/CallbacksController.h"
#include "services/WelcomeGiftPage.h"
