#pragma once
// Player riding: the player's bike and the rider's health, with the race controls, pickups, chase
// camera and sound it talks to.
#include "riding/BIKECamera.h"
#include "riding/CloseCall.h"
#include "riding/NitrousIndicator.h"
#include "riding/PlayerHealth.h"
#include "riding/SoundController.h"
#include "riding/UIControl.h"
#include "riding/coinControl.h"
#include "riding/playerBIKEControl.h"
