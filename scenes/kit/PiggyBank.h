#pragma once
// The piggy bank a round can float over its field: a pink bank under a bunch of balloons that drops money bills
// from its belly: a burst as the round opens, a slow trickle, and a few for every gamer who dies. The bills land
// on the field, where the user's gamer picks them up during play for the round's earnings.
//
//   BuildPiggyBank(kit, Vector3(6.5f, 6.5f, -16), -90);   // in the round's content
#include "engine/math/Vector.h"
#include "scenes/kit/RoundScene.h"

class PiggyMoneys;

// The bank at `position` (its belly's height above the field), turned `yaw` degrees about the vertical (0: the
// snout towards +z). Its bills are the effects' money pick-up ("Fx_Money").
PiggyMoneys* BuildPiggyBank(RoundSceneKit& kit, engine::Vector3 position, float yaw = 0);
