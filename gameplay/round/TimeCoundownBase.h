#pragma once
// TimeCoundownBase: the round clock. Counts the round down while the state is Play (or `startAt`, Ready by
// default, so it already runs during the 3-2-1 count), reports every whole second through OnTimeCoundownChanged,
// keeps the elapsed fraction in `process`, ticks the last-seconds sounds, shows the warning at 11 s, applies the
// configured time scale of rounds at Init and lengthens the round on the time buff.
//
// Reports: (whole seconds left, whole seconds of the round, elapsed fraction). The frame that runs the clock out
// always reports, even when its count equals the last one; from then on, in Play, (0, total, 1) every frame.
// Listeners that act on the run-out test IsRunOut() (or countDown < 0) and guard against acting twice.
#include <any>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"

class TimeCoundownBase : public engine::Behaviour {
public:
    using TimeCoundownDelegate = engine::Delegate<void(int countDown, int totalTime, float process)>;

    // ---- editor-set ----
    float totalTime = 60.0f;                       // seconds; times the configured scale at every Init
    engine::Ref<engine::GameObject> warningImage;  // shown at 11 s left; hidden on any state but Play
    GameState startAt = GameState::Ready;          // the state in which the clock runs besides Play

    // ---- state (never reset: each scene load brings a fresh clock) ----
    float elapsed = 0.0f;
    int lastTimeOut = 0;
    bool isTimeOut = false;

    static inline float process = 0.0f;  // elapsed fraction of the running clock, 0..1
    static inline engine::Event<int, int, float> OnTimeCoundownChanged;

    // True while `value` is at least the elapsed fraction.
    static bool IsCanReborn(float value) { return value >= process; }
    // The clock that ran last has run out.
    static bool IsRunOut() { return runOut_; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnBuffActiveHandle(const std::any& obj);
    void OnBuffDeActiveHandle(const std::any& obj) {}
    void Report(int countDown);

    static inline bool runOut_ = false;
};
