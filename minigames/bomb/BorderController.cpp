/*
 * Turns the running time left into a share, the share into a radius and the radius into the
 * object's scale, so a change at the top of that chain carries through to the ring.
 */
#include "minigames/bomb/BorderController.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

using namespace engine;

namespace PlovisMiniGame {

void BorderController::SetCurrentTime(float value) {
    currentTime_ = Mathf::Max(value, 0.0f);
    if (time > 0) SetProcess(currentTime_ / time);
}

void BorderController::SetProcess(float value) {
    process_ = Mathf::Clamp01(value);
    UpdateScale(process_);
}

void BorderController::UpdateScale(float p) {
    currentRadius = minRadius + (maxRadius - minRadius) * p;
    // With the default fields, a share of 0.5 gives a radius of 11 and a scale of 0.22.
    const float s = currentRadius * scaleOffset;
    transform->SetLocalScale(Vector3(s, s, s));
}

void BorderController::Init() {
    // Set directly because SetCurrentTime leaves the radius alone when time is 0 or less.
    currentRadius = maxRadius;
    SetCurrentTime(time);
}

void BorderController::Update() {
    if (isRun && currentTime_ > 0) SetCurrentTime(currentTime_ - Time::deltaTime);
}

}  // namespace PlovisMiniGame
