#pragma once
// Plays the sniper round through the touch input as a player would: for the next marked target it drags the view
// onto it from off the crosshair, lifts, presses on the crosshair to zoom, corrects the aim while zoomed and lets
// go to fire; then the next. `Aim(go)` does the same for any gamer (a wrong target). Call Step() once a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "core/GameStateManager.h"
#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "gameplay/actors/BaseGamer.h"
#include "gameplay/input/InputManager.h"
#include "minigames/redlight/AimController.h"

namespace testing_support {

class SniperDriver {
public:
    bool shootTargets = true;          // pick the rig's marked targets by itself
    engine::Ref<engine::GameObject> forced;  // a gamer to shoot instead
    int shots = 0;

    void Aim(engine::GameObject* go) { forced = go; }

    void Step() {
        AimController* aim = AimController::instance.get();
        InputManager* input = InputManager::instance.get();
        if (!aim || !input || GameStateManager::CurrentState() != GameState::Play) {
            if (down_ && input) input->FingerUp();
            down_ = false;
            phase_ = Phase::Idle;
            return;
        }
        engine::GameObject* target = Pick(aim);
        if (!target) {
            if (down_) Lift(input);
            phase_ = Phase::Idle;
            return;
        }
        const float err = Error(aim, target);
        switch (phase_) {
            case Phase::Idle:
                if (aim->aimStatus == AimStatus::None) {
                    Press(input, Centre(input) + engine::Vector2(180, -260));
                    phase_ = Phase::Turning;
                } else if (aim->aimStatus != AimStatus::Aiming) {
                    // Still zoomed after a shot: a new press keeps it so while the view moves on.
                    Press(input, Centre(input));
                    phase_ = Phase::Fine;
                }
                break;
            case Phase::Turning:
                Drag(input, aim, target, 1.2f);
                if (err < 1.5f) {
                    Lift(input);
                    phase_ = Phase::Zooming;
                }
                break;
            case Phase::Zooming:
                if (!down_ && aim->aimStatus == AimStatus::None) Press(input, Centre(input));
                else if (down_ && aim->aimStatus == AimStatus::Aimed) phase_ = Phase::Fine;
                else if (down_) Drag(input, aim, target, 0);
                break;
            case Phase::Fine:
                // The fine gain is for the last degree or so: on a target far off (the next one, after a shot)
                // it would turn the view a whole turn past it.
                Drag(input, aim, target, err < 3.0f ? 12.0f : 1.2f);
                if (aim->aimStatus == AimStatus::None) {
                    Lift(input);  // the zoom was lost: start over
                    phase_ = Phase::Idle;
                } else if (aim->aimStatus == AimStatus::Aimed && OnLine(aim, target)) {
                    Lift(input);  // fires
                    ++shots;
                    if (forced.get() == target) forced.reset();
                    phase_ = Phase::Idle;
                }
                break;
        }
    }

private:
    enum class Phase { Idle, Turning, Zooming, Fine };
    Phase phase_ = Phase::Idle;
    bool down_ = false;
    engine::Vector2 at_;

    engine::GameObject* Pick(AimController* aim) {
        if (forced) return forced.get();
        if (!shootTargets) return nullptr;
        for (auto& v : aim->victims)
            if (v) {
                BaseGamer* g = v->GetComponent<BaseGamer>();
                if (g && !g->isDead) return v.get();
            }
        return nullptr;
    }
    // The scope's line would hit the gamer now.
    static bool OnLine(AimController* aim, engine::GameObject* go) {
        engine::RaycastHit hit;
        return engine::Physics::Raycast(aim->AimRay(), hit, engine::Mathf::Infinity, aim->targetLayer) &&
               hit.gameObject() == go;
    }
    static engine::Vector2 Centre(InputManager*) {
        return engine::Vector2(engine::Screen::width() * 0.5f, engine::Screen::height() * 0.5f);
    }
    static engine::Vector3 AimPoint(engine::GameObject* go) { return go->transform->position() + engine::Vector3(0, 1.1f, 0); }
    // Degrees between the scope's line and the gamer's chest.
    static float Error(AimController* aim, engine::GameObject* go) {
        const engine::Ray ray = aim->AimRay();
        const engine::Vector3 to = (AimPoint(go) - ray.origin).normalized();
        return engine::Vector3::Angle(ray.direction, to);
    }
    // Yaw and pitch (degrees) of a direction.
    static engine::Vector2 Angles(engine::Vector3 d) {
        return {engine::Mathf::Atan2(d.x, d.z) * engine::Mathf::Rad2Deg,
                -engine::Mathf::Atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)) * engine::Mathf::Rad2Deg};
    }
    void Press(InputManager* input, engine::Vector2 screen) {
        down_ = true;
        at_ = screen;
        input->FingerDown(screen);
    }
    void Lift(InputManager* input) {
        down_ = false;
        input->FingerUp();
    }
    // Moves the finger so the rig's target rotation leads the view onto the gamer by `gain` times the error.
    void Drag(InputManager* input, AimController* aim, engine::GameObject* go, float gain) {
        if (!down_) return;
        const engine::Vector2 now = Angles(aim->AimRay().direction);
        const engine::Vector2 want = Angles((AimPoint(go) - aim->AimRay().origin).normalized());
        const float k = aim->aimStatus == AimStatus::Aimed || aim->aimStatus == AimStatus::Fire ? aim->speedDeltaAtAim : 1;
        const float yawTarget = (aim->verticleRot.eulerAngles().y > 180 ? aim->verticleRot.eulerAngles().y - 360
                                                                         : aim->verticleRot.eulerAngles().y);
        const float pitchTarget = (aim->horizonRot.eulerAngles().x > 180 ? aim->horizonRot.eulerAngles().x - 360
                                                                          : aim->horizonRot.eulerAngles().x);
        const float yawActual = now.x, pitchActual = now.y - aim->originRot.x;
        const float yawWant = yawActual + gain * DeltaAngle(now.x, want.x);
        const float pitchWant = pitchActual + gain * (want.y - now.y);
        const engine::Vector2 delta((yawWant - yawTarget) / (k * aim->speedX),
                                    -(pitchWant - pitchTarget) / (k * aim->speedY));
        at_ = at_ + delta;
        input->FingerUpdate(at_, delta);
    }
    static float DeltaAngle(float a, float b) {
        float d = std::fmod(b - a + 540.0f, 360.0f) - 180.0f;
        return d;
    }
};

}  // namespace testing_support
