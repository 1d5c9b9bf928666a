#include "gameplay/effects/Spin.h"

#include "engine/core/Time.h"

using namespace engine;

void Spin::Update() { transform->Rotate(axis, degreesPerSecond * Time::deltaTime, Space::Self); }
