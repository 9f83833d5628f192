#pragma once
// Opponents and traffic: the traffic vehicles the player weaves through, the enemy bikers, combat
// and health, and the rider animation.
#include "opponents/BIKE_AI.h"
#include "opponents/BikeAnimations.h"
#include "opponents/EnemyHealth.h"
#include "opponents/EnemyHitToPlayer.h"
#include "opponents/HealthDown.h"
#include "opponents/JustOneHeavyVechileOnScene.h"
#include "opponents/MotorAnimation.h"
#include "opponents/MotorAnimation_AI.h"
#include "opponents/PlayerHitToEnemy.h"
#include "opponents/TrafficCollision.h"
#include "opponents/trafficCar.h"
