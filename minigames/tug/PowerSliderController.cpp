/*
 * Swings the needle by a sine phase and turns a tap into a pull result. Update moves it only in
 * Play while isActive is set; a tap clears the flag, and a fresh Play or OnPowerSilderActive sets
 * it again. The phase and speed factor survive the stop, so the swing goes on from where it was.
 */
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
        // The needle waits through the count where its swing starts, so a tap in the first frame of play reads
        // the zone it shows, not wherever the last round left it.
        const float angle = std::sin(rot) * rotMax;
        // Multiplier is used instead of AngleToPower, which would overwrite the factor of 1 just
        // set. With the default rotBegin the sine is about -0.85, so the needle waits near -38
        // degrees and the text reads x0.
        Show(angle, Multiplier(angle));
    }
}

void PowerSliderController::OnPowerSilderActiveHandle(const std::any&) { isActive = true; }

void PowerSliderController::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || !isActive) return;
    const float angle = std::sin(rot) * rotMax;
    // The angle is taken before the phase advances, and the step uses the factor the previous
    // frame left. AngleToPower below sets the factor for the next step.
    rot += Time::deltaTime * rotSpeed * rotSpeedDelta;
    int m = 0;
    AngleToPower(angle, m);
    Show(angle, m);
}

void PowerSliderController::Show(float angle, int multiplier) {
    if (pointTf) pointTf->SetLocalEulerAngles(Vector3(0, 0, angle));
    // The text is rebuilt only when the multiplier changes; shown_ starts at -1, which no zone
    // yields, so the first call writes it.
    if (txtDmg && multiplier != shown_) {
        txtDmg->text = "x" + std::to_string(multiplier);
        shown_ = multiplier;
    }
}

int PowerSliderController::Multiplier(float angle) {
    // An angle read back from the transform can come as 0 to 360: a needle at -4 degrees reads
    // 356, becomes -4 again and scores 10 instead of 0.
    if (angle > 180) angle -= 360;
    const float a = std::fabs(angle);
    return a <= 5 ? 10 : a <= 15 ? 5 : a <= 25 ? 2 : a <= 35 ? 1 : 0;
}

void PowerSliderController::AngleToPower(float angle, int& result) {
    result = Multiplier(angle);
    switch (result) {
        case 10:
            rotSpeedDelta = Mathf::Min(rotSpeedDelta + rotDeltaPerTurn, 1.5f);
            break;
        case 5:
            // The cap also slows the needle at once: leaving the centre at 1.5 gives 1.0 in the
            // next frame. Coming inwards at 0.75, it gains 0.85, 0.95, then 1.0.
            rotSpeedDelta = Mathf::Min(rotSpeedDelta + rotDeltaPerTurn, 1.0f);
            break;
        case 2:
            rotSpeedDelta = 0.75f;
            break;
        case 1:
            rotSpeedDelta = 0.5f;
            break;
        default:
            rotSpeedDelta = 0.25f;
            break;
    }
}

void PowerSliderController::CalculateResult(float angle) {
    int m = 0;
    // This adjusts the speed factor once more, so a tap in the centre at 1.2 leaves 1.3 for the
    // next swing.
    AngleToPower(angle, m);
    auto msg = std::make_shared<MessageTug>();
    msg->team = 0;
    msg->result = m;
    EventDispatcherExtension::PostEvent(EventID::OnPowerSilderResult, msg);
}

void PowerSliderController::OnTouchHandle() {
    if (GameStateManager::CurrentState() != GameState::Play || !isActive) return;
    // Cleared before the result is posted, so a second tap cannot score and a listener that
    // re-arms the meter during the event is not overruled.
    isActive = false;
    SoundManager::Play("sfx_tug_meter_stop");
    // The result comes from the needle as drawn, not from rot, which Update has already moved one
    // step on. Without a needle the angle counts as 0.
    CalculateResult(pointTf ? pointTf->localEulerAngles().z : 0.0f);
}
