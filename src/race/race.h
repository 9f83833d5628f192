#pragma once
// The race core: the race statistics and the race controller, the saved keys and the wallet, and
// the spawning rules both race drivers share.
#include "race/GamePlayController.h"
#include "race/PrefKeys.h"
#include "race/Spawning.h"
#include "race/StoreManager.h"
#include "race/TotalCoins.h"
#include "race/UpdateMyCoins.h"
