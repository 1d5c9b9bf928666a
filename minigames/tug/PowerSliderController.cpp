#include "minigames/tug/PowerSliderController.h"

#include <cmath>
#include <memory>
#include <string>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/input/InputManager.h"

using namespace engine;

void PowerSliderController::OnEnable() {
    InputManager::OnTouchDown += {this, &PowerSliderController::OnTouchHandle};
    GameStateManager::OnStateChanged += {this, &PowerSliderController::OnGameStateChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnPowerSilderActive,
                                               {this, &PowerSliderController::OnPowerSilderActiveHandle});
    Tweens::Kill(gameObject);
}

void PowerSliderController::OnDisable() {
    InputManager::OnTouchDown -= {this, &PowerSliderController::OnTouchHandle};
    GameStateManager::OnStateChanged -= {this, &PowerSliderController::OnGameStateChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnPowerSilderActive,
                                             {this, &PowerSliderController::OnPowerSilderActiveHandle});
}

void PowerSliderController::OnGameStateChanged(GameState current, GameState last, const std::any&) {
    // A resume keeps the meter as the pause found it: stopped during a pull, the rope's end re-arms it.
    if (current == GameState::Play && last != GameState::Pause) {
        isActive = true;
    } else if (current == GameState::Init) {
        rotSpeedDelta = 1;
        rot = rotBegin;
    }
}

void PowerSliderController::OnPowerSilderActiveHandle(const std::any&) { isActive = true; }

void PowerSliderController::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || !isActive) return;
    const float angle = std::sin(rot) * rotMax;
    if (pointTf) pointTf->SetLocalEulerAngles(Vector3(0, 0, angle));
    rot += Time::deltaTime * rotSpeed * rotSpeedDelta;
    int m = 0;
    AngleToPower(angle, m);
    if (txtDmg && m != shown_) {
        txtDmg->text = "x" + std::to_string(m);
        shown_ = m;
    }
}

void PowerSliderController::AngleToPower(float angle, int& result) {
    if (angle > 180) angle -= 360;
    const float a = std::fabs(angle);
    if (a <= 5) {
        result = 10;
        rotSpeedDelta = Mathf::Min(rotSpeedDelta + rotDeltaPerTurn, 1.5f);
    } else if (a <= 15) {
        result = 5;
        rotSpeedDelta = Mathf::Min(rotSpeedDelta + rotDeltaPerTurn, 1.0f);
    } else if (a <= 25) {
        result = 2;
        rotSpeedDelta = 0.75f;
    } else if (a <= 35) {
        result = 1;
        rotSpeedDelta = 0.5f;
    } else {
        result = 0;
        rotSpeedDelta = 0.25f;
    }
}

void PowerSliderController::CalculateResult(float angle) {
    int m = 0;
    AngleToPower(angle, m);
    auto msg = std::make_shared<MessageTug>();
    msg->team = 0;
    msg->result = m;
    EventDispatcherExtension::PostEvent(EventID::OnPowerSilderResult, msg);
}

void PowerSliderController::OnTouchHandle() {
    if (GameStateManager::CurrentState() != GameState::Play || !isActive) return;
    isActive = false;
    SoundManager::Play("sfx_tug_meter_stop");
    CalculateResult(pointTf ? pointTf->localEulerAngles().z : 0.0f);
}
