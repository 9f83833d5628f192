#pragma once
// Player riding: the player's bike and the rider's health, with the race controls, pickups, chase
// camera and sound it talks to.
#include "riding/PlayerHealth.h"
#include "riding/playerBIKEControl.h"
