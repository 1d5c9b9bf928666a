/*
 * Turns the finger and the stick into the needle's motion, and the time it is held down into a
 * crack level. Finger events only set isTouching and the animator's triggers; Update reads that
 * flag in each frame of Play, moves timeOnHold, shows the level, reports the loss and steers the
 * body. State changes show or hide the model and run ResetState, which needs the start position
 * stored in Awake.
 */
#include "minigames/dalgona/PlayerNeedle.h"

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "gameplay/audio/SoundManager.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/RoundOutcome.h"

using namespace engine;

namespace {
const int kMoveDown = Animator::StringToHash("MoveDown");
const int kMoveUp = Animator::StringToHash("MoveUp");
const int kWarning = Animator::StringToHash("Warning");
}  // namespace

void PlayerNeedle::Awake() {
    originPos = transform->position();
    if (meshRenderer) material = meshRenderer->material();
    ShowLevel(0);
    // The number of crumbs comes from the clip: the event's integer goes through OnDown to Emit.
    if (animator) animator->AddEventHandler("OnDown", [this](const AnimationEvent& e) { OnDown(e.intParameter); });
}

void PlayerNeedle::OnEnable() {
    GameStateManager::OnStateChanged += {this, &PlayerNeedle::OnGameStateChanged};
    Input::OnFingerDown += {this, &PlayerNeedle::OnFingerDown};
    Input::OnFingerUp += {this, &PlayerNeedle::OnFingerUp};
}

void PlayerNeedle::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &PlayerNeedle::OnGameStateChanged};
    Input::OnFingerDown -= {this, &PlayerNeedle::OnFingerDown};
    Input::OnFingerUp -= {this, &PlayerNeedle::OnFingerUp};
    // Update no longer runs on a disabled needle, so the looping scrape has to be stopped here.
    Scratch(false);
}

void PlayerNeedle::ShowModel(bool shown) {
    if (model) model->SetActive(shown);
}

void PlayerNeedle::Scratch(bool on) {
    if (!scratchSound) return;
    // Called every frame of Play: the volume follows the setting during a scrape, isPlaying keeps
    // the clip from restarting, and sound switched off in the middle falls through to the Stop
    // branch.
    if (on && SoundManager::IsOn()) {
        scratchSound->volume = SoundManager::Volume();
        if (!scratchSound->isPlaying()) scratchSound->Play();
    } else if (scratchSound->isPlaying()) {
        scratchSound->Stop();
    }
}

void PlayerNeedle::OnFingerDown(Finger*) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    Press(true);
}

void PlayerNeedle::OnFingerUp(Finger*) {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    Press(false);
}

void PlayerNeedle::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::WaitComplete:
        case GameState::WaitGameOver:
            ResetState();
            ShowModel(false);
            break;
        case GameState::Play:
            ShowModel(true);
            // Must run before Press, which cancels the lift queued in here.
            ResetState();
            // The finger as it is now: one lifted while the round was away no longer holds the needle down.
            if (InputManager::IsOnFingerDown()) Press(true);
            // ResetState leaves isTouching alone, so it is written here for the case without a
            // finger too, where Press was not called.
            isTouching = InputManager::IsOnFingerDown();
            break;
        default:
            ShowModel(false);
            break;
    }
    if (current != GameState::Play) Scratch(false);
}

void PlayerNeedle::ShowLevel(float level) {
    // At level 0.3 the fill is 0.7, while the sprite's and the material's alpha are 0.3.
    if (imageFill) imageFill->SetFillAmount(1 - level);
    if (targetSprite) targetSprite->color.a = level;
    if (material) material->color.a = level;
    if (animator) animator->SetFloat(kWarning, level);
}

void PlayerNeedle::ResetState() {
    timeOnHold = 0;
    warned_ = false;
    ShowLevel(0);
    if (imageWarning) imageWarning->SetActive(false);
    if (animator) {
        // Both triggers are cleared first, so that a press not yet consumed cannot play after the
        // lift.
        animator->ResetTrigger(kMoveUp);
        animator->ResetTrigger(kMoveDown);
        animator->SetTrigger(kMoveUp);
    }
    if (_rigidbody) _rigidbody->SetVelocity(Vector3::zero());
    // A zero originPos counts as not stored, and the needle then stays where it is. Otherwise
    // transform and body are both set, so that they agree at once.
    if (originPos != Vector3::zero()) {
        transform->SetPosition(originPos);
        if (_rigidbody) _rigidbody->SetPosition(originPos);
    }
}

void PlayerNeedle::Press(bool down) {
    // A press cancels a lift still waiting in the animator (the reset's), and a lift a press.
    if (animator) {
        animator->ResetTrigger(down ? kMoveUp : kMoveDown);
        animator->SetTrigger(down ? kMoveDown : kMoveUp);
    }
    isTouching = down;
}

void PlayerNeedle::OnDown(int value) {
    if (particle) particle->Emit(value);
}

void PlayerNeedle::Update() {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    const float dt = Time::deltaTime;
    // A hold of 2 s drains in 0.8 s after the release, and Max stops it at 0. With warningScale
    // 0.1 it takes 10 s of pressure to reach level 1.
    timeOnHold = Mathf::Max(0.0f, isTouching ? timeOnHold + dt : timeOnHold - 2.5f * dt);
    const float level = Level();
    // The sound depends on Lose returning true, not on the level alone.
    if (level >= 1 && RoundOutcome::Lose(false, false, -1)) SoundManager::Play("sfx_candy_break");
    const bool warning = timeOnHold >= 0.75f;
    if (imageWarning) imageWarning->SetActive(warning);
    // warned_ holds the result of the previous frame, so the crack sounds once per crossing of
    // 0.75 s and can sound again after the pressure has fallen below it.
    if (warning && !warned_) SoundManager::Play("sfx_needle_crack");
    warned_ = warning;
    ShowLevel(level);
    // The state is read again because Lose, called above, may have ended Play.
    Scratch(isTouching && GameStateManager::CurrentState() == GameState::Play);

    if (InputManager::Speed() > 0) {
        isMoving = true;
        const Vector3 dir = InputManager::Director();
        // A direction of almost no length gives no rotation to look along, so the old facing is
        // kept.
        if (dir.sqrMagnitude() > 1e-8f) transform->SetRotation(Quaternion::LookRotation(dir));
        if (_rigidbody) _rigidbody->SetVelocity(dir * speed);
    } else {
        // Without this the body would glide on with its last velocity.
        if (_rigidbody) _rigidbody->SetVelocity(Vector3::zero());
        isMoving = false;
    }
}
