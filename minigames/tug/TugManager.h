#pragma once
// TugManager: the tug-of-war referee. Its own transform is the rope assembly: the rope, the centre flag and the
// two team anchors hang under it, and its world z is the rope's position (0 at the start; the green team, the
// user's side, stands at -z on one platform, the red team at +z on the other, a drop between them).
//
//  - Init: the drift reset; both teams spawned at once from `gamerPrefab` (DOInitGamer): green, 9 gamers from
//    the green anchor 0.75 back, stepping 1.25 back (-z), the middle one in the user's character; red, 10 from
//    the red anchor stepping 1.25 forward (+z); each alternates 0.25 to either side of the rope. When the red team
//    stands the rope and flag show and Ready(false) is requested. Ready: the 3-2-1 count, then Play(false).
//  - Play: the rope drifts towards red, its speed easing from 0 towards `speed`; past z = distanceWin the round
//    is lost. A meter result r moves it r x distancePerPull towards green in 0.75 s (the drift waits); a pull
//    that ends beyond distanceWin wins, otherwise the meter is re-armed (OnPowerSilderActive). A green gamer
//    falling off its platform speeds the drift by speedReduce (10 % of the starting speed), a red one slows it;
//    the user's fall loses. The reduce buff slows it too, and a guard shoots the first standing red gamer.
//    At the clock's run-out the rope's side decides (z <= 0 wins).
//  - The end (GameDone, once per round and only from Play: whatever comes later, a pull ending after the clock
//    or a fall during a pull, finds the round decided): WaitComplete or WaitGameOver, then the losing team is
//    executed (DoKillGamer): the guards shoot its standing gamers one by one, 0.25 to 0.5 s apart; when every
//    shot has landed, 0.5 s later, Complete (won) or GameOver(true) (lost: a tug loss offers no continue).
#include <any>
#include <functional>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "gameplay/actors/BaseGamer.h"

class SoliderController;

class TugManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    engine::Ref<engine::GameObject> gamerPrefab;  // the tug gamer template (carries an IBot) for both teams
    float speed = 0.75f;                          // the drift speed the rope approaches, units per second
    float distancePerPull = 1.0f;                 // rope travel per unit of a meter result
    float distanceWin = 3.0f;                     // the distance from the start that decides the round
    float pullTime = 0.75f;                       // seconds the rope takes to a pull's end
    int greenTotal = 9, redTotal = 10;            // gamers spawned per team
    float shotTimeout = 5.0f;                     // seconds an execution waits for its shots before it ends anyway
    engine::Ref<engine::Transform> teamGreenTf, teamRedTf;  // each team's anchor and parent
    engine::Ref<engine::GameObject> ropeGo, flagGo;         // hidden until both teams stand
    std::vector<engine::Ref<SoliderController>> soliders;   // the guards
    std::vector<const engine::Prefab*> charPrefabs;         // bot models; the unselected characters are added

    // ---- run-time ----
    engine::Transform* tf = nullptr;
    float currentSpeed = 0.0f;
    float speedReduce = 0.0f;  // speed x 0.1, taken at Init
    bool isMoving = true;      // the rope drifts (not while a pull moves it)
    std::vector<engine::Ref<BaseGamer>> allGamers;  // every gamer announced by OnInit, in that order

    // Ends the round (see above); nothing outside Play or once the round is decided.
    void GameDone(bool isWin);

    // ---- routines ----
    // Spawns one team: `total` gamers from `begin` stepping 1.25 along `dir` under `parent`, after the loading
    // screen has gone; stops at once, without onDone, if the round is already in Play.
    engine::Routine DOInitGamer(int team, int total, engine::Vector3 begin, engine::Vector3 dir,
                                engine::Transform* parent, std::function<void()> onDone);
    engine::Routine DOStartCountDown();
    engine::Routine DoKillGamer(int team);

    // ---- handlers (public for the engine's delegates) ----
    void OnPowerSilderResultHandle(const std::any& obj);  // std::shared_ptr<MessageTug>
    void OnFallHandle(const std::any& obj);               // engine::Component*: the falling BaseGamer
    void OnInitHandle(const std::any& obj);               // engine::Component*: the announcing BaseGamer
    void OnBuffActiveHandle(const std::any& obj);         // std::shared_ptr<MessageBuff>
    void OnTimeCoundownChanged(int countDown, int totalTime, float process);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnPullDone();
    // A random guard shoots `gamer`, who dies at the shot; without a guard it dies at once.
    void Shoot(BaseGamer* gamer);
};
