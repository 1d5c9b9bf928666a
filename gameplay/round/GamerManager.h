#pragma once
// GamerManager: populates a bot round. On Init it picks the bot count (the scene's playerCount, or by graphics
// quality above 48), waits for the loading screen to go, bakes the round's nav layout, spawns the bots one by one
// within about a second (random model, spot and heading), numbers them by depth (largest z: team 0) and requests
// Ready(false). On Ready(false) it counts 3-2-1 on the bus (OnGameReady: -1 and 3, then 2, 1, 0 a second apart)
// and requests Play(false); on Ready(true), a revive, it requests Play(true) 1.5 s of real time later.
//
// TotalPlayer: the gamers alive in the round, the user included; 64 before the first round, 1 + the spawned bots
// after spawning. Whoever lowers it on a death (a lowering display, or the gamers and referees of the games without
// one) goes through CountDeath, which counts each victim once per round; a revive (OnReborn, heard by the round
// display) counts a counted gamer in again through CountRevive, so its next death lowers the count once more.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "gameplay/round/GameLayers.h"

class GamerManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Ref<engine::GameObject> gamerPrefab;  // the bot template; carries an IBot
    std::string playerLayer = GameLayers::PlayerName;
    int playerCount = 64;  // bots the scene asks for
    int playerInit = 64;   // bots spawned this round
    float maxX = 8.0f;     // half widths of the spawn rectangle around the manager
    float maxZ = 4.0f;
    int minPlayerIndex = 3;  // the user's turn number range, inclusive
    int maxPlayerIndex = 5;
    std::vector<engine::Ref<engine::Transform>> gamersPos;  // optional fixed spawn points

    // ---- runtime ----
    std::vector<const engine::Prefab*> charPrefabs;  // character model templates bots may wear (never cleared)
    int playerIndex = 0;
    std::vector<int> indexes;  // turn numbers still free for bots

    static inline engine::Ref<GamerManager> instance;
    static inline int TotalPlayer = 64;
    static inline std::vector<engine::Ref<engine::GameObject>> gamerList;  // spawned bots not dead

    // The user's number (isPlayer), or a free bot number drawn and removed (0, logged, when none is left).
    static int GetRandomIndex(bool isPlayer);
    static std::vector<const engine::Prefab*>* CharPrefabs();

    // ---- the players-left tally ----
    // TotalPlayer - 1 for `victim`'s death; false (nothing changes) when it was counted already. A null victim
    // always counts.
    static bool CountDeath(engine::GameObject* victim);
    // TotalPlayer + 1 for a revived gamer whose death was counted; false (nothing changes) otherwise.
    static bool CountRevive(engine::GameObject* revived);
    // A new round's tally: no death counted yet (at the spawn, and at the lowering displays' Init).
    static void ForgetDeaths() { counted_.clear(); }

    void InitGamer(int total = 64);
    engine::Routine DOInitGamer(int total);
    // The 3-2-1 count of a fresh round (only when the state is Ready): OnGameReady -1 and 3, then 2, 1 and 0 a
    // second apart (game time), and Play(false). Shared with the referees that populate their round themselves.
    static engine::Routine DOStartCountDown();
    engine::Vector3 RandomPos(float x = 8, float z = 4) const;
    engine::Quaternion RandomRotate(float min = 0, float max = 360) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnDeathHandle(const std::any& obj);
    engine::Routine DOReviveDelay();
    static inline std::vector<engine::Ref<engine::GameObject>> counted_;  // deaths counted this round
};
