#pragma once
// UICountDownBase: the heads-up display of a round and the base of every mini-game's own display (UIInfo,
// UIInfoGrass, UIInfoRightChoice, UIInfoTugOfWar). It shows the round clock as "mm:ss" with a fill that drains
// as the round runs ("END" once out), a green and a red light sign, and the players-left line.
//
// The players left: GamerManager::TotalPlayer. Whoever lowers it on a death (a lowering display, or the gamers
// and referees of the games without one) shows the new count through the static SetTotalPlayer, which writes to
// the display of the loaded round, whichever kind it is. The lowering displays count each victim once per round,
// so a corpse's second OnDeath does not lower the count twice; a revive (OnReborn naming a counted gamer, whoever
// counted it: the tally is GamerManager's) counts that gamer in again, so its next death lowers the count once more.
//
// Listeners live while the display is enabled: the game state always, the round clock where the kind uses it,
// the bus ids of the kind (Normal table).
#include <any>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"

class UICountDownBase : public engine::Behaviour {
public:
    // ---- widgets (the scene's; the fill and the light signs are optional) ----
    engine::Image* imgFill = nullptr;            // radial or bar fill: the part of the round (or light) left
    engine::GameObject* imgTextGreen = nullptr;  // the green-light sign
    engine::GameObject* imgTextRed = nullptr;    // the red-light sign
    engine::Text* txtTimeOut = nullptr;          // "mm:ss"
    engine::Text* txtPlayer = nullptr;           // "PLAYER LEFT: <size=16>n</size>"

    // ---- statics ----
    static UICountDownBase* instance();  // the display created last, while it lives
    // Shows max(totalPlayer, 1) on the display of the round; nothing without one.
    static void SetTotalPlayer(int totalPlayer);
    static std::string PlayerLeftText(int totalPlayer);  // "PLAYER LEFT: <size=16>n</size>", n at least 1
    static std::string TimeText(int seconds);            // 125 -> "02:05"; negative reads 00:00

    // ---- handlers (public for the engine's delegates; the kinds override them) ----
    virtual void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    virtual void OnTimeCoundownChanged(int countDown, int totalTime, float process);
    void OnRebornHandle(const std::any& obj);  // engine::GameObject*

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    virtual bool UsesRoundClock() const { return true; }
    // The kind's bus listeners, registered while enabled (Normal table).
    using BusListener = std::pair<EventID, EventCallback>;
    virtual std::vector<BusListener> BusListeners() { return {}; }

    void SetFill(float amount);
    void SetTime(int seconds);
    void SetLight(bool green);  // shows one sign, hides the other (each skipped when unset)
    void ShowPlayers();         // the players-left line from GamerManager::TotalPlayer
    // The lowering displays' death: TotalPlayer - 1 and the line, once per victim per round (GamerManager's
    // tally). False when the victim was counted already.
    bool CountDeath(const std::shared_ptr<MessageAttack>& msg);
    void ForgetDeaths();
    static void Show(engine::GameObject* go, bool shown);

private:
    static inline engine::Ref<UICountDownBase> instance_;
};
