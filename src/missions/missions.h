#pragma once
// Missions and race flow: the two conductors of a race (the race controller of the environment
// race scenes, the in-race manager of a level race) and the spawning rules they share, the level
// table, the finish judge and race timer, and the pause, resume and result pages.
#include "missions/AdSeam.h"
#include "missions/EndScoreDisplayer.h"
#include "missions/FinishTrigger.h"
#include "missions/GamePlayController.h"
#include "missions/InGameUIManager.h"
#include "missions/LevelCompletePage.h"
#include "missions/LevelFailPage.h"
#include "missions/LevelManger.h"
#include "missions/LevelTable.h"
#include "missions/MissionComplete.h"
#include "missions/PauseInfo.h"
#include "missions/PausePage.h"
#include "missions/ResumePage.h"
#include "missions/Spawning.h"
#include "missions/TiltTuto.h"
#include "missions/TimerForMissionComplete.h"
