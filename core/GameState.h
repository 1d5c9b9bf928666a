#pragma once
// The one global state of the game. The names are also analytics event names: keep their spelling.
#include <string>

enum class GameState {
    None = 0,
    LoadMain = 1,
    Idle = 2,
    LoadGame = 3,
    Init = 4,
    Ready = 5,
    Play = 6,
    Pause = 7,
    RebornContinue = 8,
    RebornCheckPoint = 9,
    WaitGameOver = 10,
    GameOver = 11,
    WaitComplete = 12,
    Complete = 13,
    Restart = 14,
    Next = 15,
    InShop = 16,
    UpgradeRoom = 17,
};

// "Play", "WaitComplete", ...; "Unknown" for a value outside the enumeration.
const char* GameStateName(GameState state);
