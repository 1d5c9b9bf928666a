#pragma once
// UILoadGame: the full-screen loading overlay (progress bar, percent label, status line).
//
// The progress is a static the scene-loading code advances once per frame, so the bar is a paced creep rather
// than a true measure of the load: Process(.., -1, ..) adds 0.0125, and a mini-game waits for the bar to be full.
// The value is not clamped; the percent label stops being written from 100 on, so a crept bar reads 99 at most.
#include <any>
#include <functional>
#include <string>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"
#include "foundation/UIAnimation.h"

class UILoadGame : public engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // ---- settings (the scene's; each widget is optional) ----
    engine::Text* statusLabel = nullptr;
    engine::Text* percentLabel = nullptr;
    engine::Slider* processSlider = nullptr;
    UIAnimation* anim = nullptr;

    // ---- state ----
    static UILoadGame* instance();
    static inline float currentProcess = 0;  // 0 at start, 1 full; may grow past 1
    GameState lastGameState = GameState::None;

    // ---- static operations ----
    static UIAnimStatus Status();  // IsHide without an instance or an anim
    static bool IsAnimation();
    static void Show(Callback onDone = {});  // onDone once the show completes
    static void Hide();
    // show: reset to 0, then slide in (actionOnDone when shown). Not show: hide, then actionOnDone.
    static void Init(bool show, Callback actionOnDone = {});
    static void ResetView();
    // process -1: one creep step of 0.0125; otherwise start + (end - start) * process. Empty status:
    // "Processing... please wait!".
    static void Process(float start = 0, float end = 1, float process = -1, const std::string& status = "");
    static void SetTextStatus(const std::string& value);
    // Runs the bar back to zero, a step every 0.0125 s; with autoHide hides and then runs actionOnDone.
    static engine::Routine DoRollBack(Callback actionOnDone, bool autoHide, std::string status);

    void OnGameStateChanged(GameState current, GameState last, const std::any& data);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // Fully shown, the screen hides the scene loading behind it, so the 3D view need not be drawn.
    void OnAnimStatus(UIAnimStatus status);

    static inline engine::Ref<UILoadGame> instance_;
};
