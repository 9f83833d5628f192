#pragma once
// The race core: the race statistics and the race controller, the saved keys and the wallet, the
// spawning rules both race drivers share, and the endless road with its themes and bend.
#include "race/GamePlayController.h"
#include "race/LoopManager.h"
#include "race/PrefKeys.h"
#include "race/Spawning.h"
#include "race/StoreManager.h"
#include "race/TotalCoins.h"
#include "race/UpdateMyCoins.h"
