#pragma once
// Opponents and traffic: the traffic vehicles the player weaves through (and the enemy bikers and
// combat as they come).
#include "opponents/JustOneHeavyVechileOnScene.h"
#include "opponents/TrafficCollision.h"
#include "opponents/trafficCar.h"
