#pragma once
// The services layer: the ad manager (the hub every page reports to) and the services
// enumerations (PageType, RewardType, RewardDescType, GameCategory, RewardVideoCallback), the ad
// network facade, the reward dispatcher, the configuration feed, the prompt pages, the game service
// controller, the notifications, the follow and more-games panels with the button handlers, the
// bridge to the native plug-in and the exit prompt.
#include "services/AdController.h"
#include "services/AdManager.h"
#include "services/CallbacksController.h"
#include "services/CoinsAddedPopUp.h"
#include "services/DontDestroyOnLoad.h"
#include "services/ExitPopUp.h"
#include "services/FullScreenController.h"
#include "services/LCMoreGames.h"
#include "services/MenuAdPage.h"
#include "services/NotificationController.h"
#include "services/PlayServicesController.h"
#include "services/RateBtnHandler.h"
#include "services/RatePage.h"
#include "services/SharePage.h"
#include "services/SocialBtnHandlers.h"
#include "services/SocialBtnsController.h"
#include "services/WebViewController.h"
#include "services/WelcomeGiftPage.h"
#include "services/XMLReader.h"
