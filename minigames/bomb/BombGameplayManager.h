#pragma once
// BombGameplayManager: the bomb arena's referee. It starts the arena (the waves, the ring, the grid) when the round
// reaches Play, drops waves of bombs at random points inside the ring, answers the position queries the bots steer
// by, and ends the round: a loss when the user's gamer dies, a win when it is the last one standing in Play or
// alive when the clock runs out (one outcome per round: RoundOutcome). A revive starts the arena again at once and
// puts the user back where the ring lets it live.
//
// Waves: the first 1 s after the arena starts, then every spawnBombTimeDelay seconds of scaled time while the clock
// has time left; minBomb bombs at the start rising to maxBomb at 80 % of the round, the i-th 0.25 s of real time
// after the first, at points drawn in the ring's radius at the wave's start, each dropped from 10 m.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "minigames/bomb/PlayerState.h"

class SoliderController;

namespace PlovisMiniGame {

class BombObject;
class BorderController;
class PlayerBomb;
class TerrainController;

class BombGameplayManager : public engine::Behaviour {
public:
    using GameTimeUpdateDelegate = engine::Delegate<void(float time)>;

    // ---- editor-set ----
    std::vector<engine::Ref<SoliderController>> soliders;  // shoot the gamers outside the ring
    engine::Ref<BorderController> border;
    engine::Ref<TerrainController> terrainController;
    engine::Ref<PlayerBomb> player;   // the user's gamer
    float gameTime = 60.0f;           // seconds; the round clock's total replaces it at every report
    float spawnBombTimeDelay = 5.0f;  // seconds between waves
    int minBomb = 3, maxBomb = 5;     // wave size at the start and at the end of the round
    float dropHeight = 10.0f;         // metres above the floor a bomb starts
    float dropInterval = 0.25f;       // real seconds between the bombs of a wave
    float endDelay = 3.0f;            // real seconds from WaitComplete / WaitGameOver to Complete / GameOver

    // ---- run-time ----
    float spawnBombTimeLeft = 5.0f;              // to the next wave
    std::vector<engine::Ref<BombObject>> bombs;  // dropped, landed and not yet exploded
    int bombCount = 0;                           // the next wave's size
    bool isStart = false;                        // the arena runs (waves, checks)

    static inline engine::Ref<BombGameplayManager> instance;
    static inline engine::Event<float> OnGameTimeUpdate;  // every set of timeLeft

    float timeLeft() const { return timeLeft_; }
    void SetTimeLeft(float value);  // clamped at 0, then OnGameTimeUpdate

    void GameInit();  // a new round: full ring, clock values, first wave 1 s after the start, not started
    void Play();      // the arena runs: waves, ring and grid
    void GameComplete();
    void GameOver(bool isTimeOut);
    void SpawnRandomBoom();                // one wave of bombCount bombs
    void DropBomb(engine::Vector3 point);  // one bomb of a wave; kept in `bombs` only when it found ground
    void OnBombDestroy(BombObject* bomb);

    // ---- static queries (the arena's referee and grid) ----
    static engine::Vector3 GetMoveablePosition(engine::Vector3 point);  // nearest nav-mesh point within 100
    static engine::Vector3 GetRandomInRangePosition();                  // a random cell inside the ring; zero: none
    static engine::Vector3 GetRandomInRangeSafePosition();              // a random safe cell, else an inside one
    // A run's goal: a random safe cell (`safe`) or any cell inside the ring, moved onto the nav mesh.
    static engine::Vector3 GetRunPosition(bool safe);
    static bool WithInTheBorder(engine::Vector3 p);  // a cell under p, not OutRange
    static bool IsSafeArea(engine::Vector3 p);       // a cell under p, Safe
    static bool IsOutBorder(engine::Vector3 p);      // farther from the ring's centre than its radius
    // Out of the ring: a random guard fires at the target and true (the caller kills it).
    static bool IsOutBorder(engine::GameObject* target);
    static void SoliderKill(engine::GameObject* target);
    // A random point of the disc of `radius` around the world origin, at height 0.
    static engine::Vector3 GetRandomBombSpawnPosition(float radius);
    // Where a revived user may stand: `origin`, pulled towards the ring's centre until `margin` metres inside.
    static engine::Vector3 InsideBorder(engine::Vector3 origin, float margin = 1.5f);

protected:
    void Awake() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnTimeCoundownChanged(int countDown, int totalTime, float process);
    void OnPlayerStateChanged(PlayerState state);
    void Reborn();
    void Stop();
    bool UserDead() const;
    float timeLeft_ = 60.0f;
    bool subscribedPlayer_ = false;
};

}  // namespace PlovisMiniGame
