#pragma once
// The services layer: the ad manager (the hub every page reports to) and the services
// enumerations (PageType, RewardType, RewardDescType, GameCategory, RewardVideoCallback), the ad
// network facade, the reward dispatcher, the configuration feed, the prompt pages and the game
// service controller.
#include "services/AdController.h"
#include "services/AdManager.h"
#include "services/CallbacksController.h"
#include "services/CoinsAddedPopUp.h"
#include "services/FullScreenController.h"
#include "services/MenuAdPage.h"
#include "services/NotificationController.h"
#include "services/PlayServicesController.h"
#include "services/RateBtnHandler.h"
#include "services/RatePage.h"
#include "services/SharePage.h"
#include "services/WelcomeGiftPage.h"
#include "services/XMLReader.h"
