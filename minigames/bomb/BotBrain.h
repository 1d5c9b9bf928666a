#pragma once
// BotBrain: the bomb arena's Idle / RunRandom / Run decision loop on a PMGCharactorController: a stand of
// idleTime seconds, a run to a safe cell or a run to any cell inside the ring, picked at random on arrival or at a
// stand's end; a runner that meets a bomb's cell plans a random run, a random runner that leaves the ring plans a
// run to safety. It stays at None (neither walking nor standing) until StartRun, also one called before its first
// frame, and waits while a knock-back carries the body.
#include "minigames/bomb/PMGCharactorController.h"

namespace PlovisMiniGame {

class BotBrain : public PMGCharactorController {
public:
    enum class BotActiveState { None = 0, Idle = 1, RunRandom = 2, Run = 3 };

    float idleTime = 2.0f;  // seconds of a stand
    float idleTimeLeft = 0.0f;

    BotActiveState botActive() const { return _botActive; }
    BotActiveState LastActive() const { return _lastActive; }
    void SetBotActive(BotActiveState value);  // a different behaviour starts

    static BotActiveState RandomAction();  // Idle, RunRandom or Run
    void StartRun();
    void SetRandomAction();  // a random behaviour, started anew even when it is the current one

protected:
    void Update() override;

private:
    void ActiveChanged(BotActiveState value);
    BotActiveState _botActive = BotActiveState::None;
    BotActiveState _lastActive = BotActiveState::None;
};

}  // namespace PlovisMiniGame
