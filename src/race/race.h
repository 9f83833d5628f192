#pragma once
// The bottom of the game: the race record (statistics and the ride-end signal), the menu choices
// the race reads, the saved keys and the wallet, and the endless road with its themes and bend.
#include "race/LoopManager.h"
#include "race/MenuChoices.h"
#include "race/PrefKeys.h"
#include "race/RaceRecord.h"
#include "race/StoreManager.h"
#include "race/TotalCoins.h"
#include "race/UpdateMyCoins.h"
