/*
 * Drives the loading overlay through static calls that reach the one live component by way of
 * instance_, and do without it when there is none. Scene-loading code moves the shared static
 * currentProcess with Process, ResetView or DoRollBack, and each writes the value on to the label
 * and slider. Apart from that, the component follows its animation's status to tell the render
 * pipeline when the scene is covered, and game state changes to show or hide itself.
 */
#include "ui/UILoadGame.h"

#include <cmath>

#include "core/GameStateManager.h"
#include "engine/render/RenderPipeline.h"
#include "engine/tween/TransformTweens.h"

using namespace engine;

UILoadGame* UILoadGame::instance() { return instance_.get(); }

void UILoadGame::Awake() {
    instance_ = this;
    currentProcess = 0;
    GameStateManager::OnStateChanged += {this, &UILoadGame::OnGameStateChanged};
}

// Not at Awake: a builder sets `anim` after adding this component.
void UILoadGame::Start() {
    if (!anim) return;
    anim->OnStatusChanged += {this, &UILoadGame::OnAnimStatus};
    OnAnimStatus(anim->Status());
}

// Only IsShow counts as covered: while the overlay is still sliding in or out, the scene behind it
// is visible and has to be drawn.
void UILoadGame::OnAnimStatus(UIAnimStatus status) { RenderPipeline::SetSceneCovered(status == UIAnimStatus::IsShow); }

void UILoadGame::OnEnable() { RenderPipeline::SetSceneCovered(anim && anim->Status() == UIAnimStatus::IsShow); }

// A disabled overlay hides nothing, so the flag has to fall here; OnEnable works it out again from
// the animation.
void UILoadGame::OnDisable() { RenderPipeline::SetSceneCovered(false); }

void UILoadGame::OnDestroy() {
    GameStateManager::OnStateChanged -= {this, &UILoadGame::OnGameStateChanged};
    RenderPipeline::SetSceneCovered(false);
    // A newer overlay may have taken the slot in its Awake; only the current holder clears it.
    if (instance_ == this) instance_.reset();
}

UIAnimStatus UILoadGame::Status() {
    UILoadGame* l = instance();
    return l && l->anim ? l->anim->Status() : UIAnimStatus::IsHide;
}

bool UILoadGame::IsAnimation() {
    UILoadGame* l = instance();
    return l && l->anim && l->anim->IsAnimation();
}

void UILoadGame::Show(Callback onDone) {
    UILoadGame* l = instance();
    if (l && l->anim) l->anim->Show(nullptr, std::move(onDone), true);
}

void UILoadGame::Hide() {
    UILoadGame* l = instance();
    if (l && l->anim) l->anim->Hide();
}

void UILoadGame::Init(bool show, Callback actionOnDone) {
    UILoadGame* l = instance();
    if (!show) {
        if (l && l->anim) l->anim->Hide(std::move(actionOnDone));
        return;
    }
    if (l) DOScale(l->transform, Vector3(1, 1, 1), 0.125f);
    // Reset before the show, so the overlay doesn't slide in with the previous load's numbers.
    ResetView();
    if (l && l->anim) l->anim->Show(nullptr, std::move(actionOnDone), true);
}

void UILoadGame::ResetView() {
    currentProcess = 0;
    UILoadGame* l = instance();
    if (!l) return;
    if (l->percentLabel) l->percentLabel->SetText("0");
    if (l->statusLabel) l->statusLabel->SetText("");
    if (l->processSlider) l->processSlider->SetValueWithoutNotify(0);
}

// Example: start 0.5, end 1 and process 0.5 give 0.75, so the label reads 75. A negative result is
// stored but not drawn.
void UILoadGame::Process(float start, float end, float process, const std::string& status) {
    if (process == -1)
        currentProcess += 0.0125f;
    else
        currentProcess = start + (end - start) * process;
    if (currentProcess < 0) return;
    UILoadGame* l = instance();
    if (!l) return;
    int p = (int)std::floor(currentProcess * 100);
    if (p <= 99 && l->percentLabel) l->percentLabel->SetText(std::to_string(p));
    SetTextStatus(status.empty() ? "Processing... please wait!" : status);
    if (l->processSlider) l->processSlider->SetValueWithoutNotify(currentProcess);
}

void UILoadGame::SetTextStatus(const std::string& value) {
    UILoadGame* l = instance();
    if (l && l->statusLabel) l->statusLabel->SetText(value);
}

Routine UILoadGame::DoRollBack(Callback actionOnDone, bool autoHide, std::string status) {
    while (currentProcess > 0) {
        // Each step takes a tenth of what is left, but at least 0.01: 1 falls to 0.9, while 0.05
        // falls to 0.04. Without that minimum the steps would shrink with the value and the tail
        // would drag on.
        currentProcess -= std::max(currentProcess * 0.1f, 0.01f);
        UILoadGame* l = instance();
        if (l && currentProcess * 100 >= 0) {
            if (l->percentLabel) l->percentLabel->SetText(std::to_string((int)std::lround(currentProcess * 100)));
            if (!status.empty()) SetTextStatus(status);
            if (l->processSlider) l->processSlider->SetValueWithoutNotify(currentProcess);
        } else if (l && l->percentLabel) {
            l->percentLabel->SetText("!?");
        }
        co_await WaitForSeconds(0.0125f);
    }
    // Written even when empty, which clears the status line; inside the loop an empty status
    // leaves the old text.
    SetTextStatus(status);
    if (autoHide)
        Init(false, [actionOnDone] {
            if (actionOnDone) actionOnDone();
        });
}

void UILoadGame::OnGameStateChanged(GameState current, GameState last, const std::any&) {
    const bool counted = current == GameState::Restart ||
                         (current == GameState::Idle && (last == GameState::Complete || last == GameState::GameOver));
    if (!counted) return;
    // lastGameState holds the last counted state, not the last state, so the same counted state
    // coming again with no other counted one between hides the overlay.
    if (current == lastGameState) {
        Hide();
        return;
    }
    lastGameState = current;
    Show();
}
