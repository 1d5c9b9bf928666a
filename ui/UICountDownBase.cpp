/*
 * Draws the clock, the light signs and the player line from events subscribed in OnEnable and
 * dropped in OnDisable. Entering Init resets the view and the death tally, clock ticks then move
 * the fill and the text, and deaths or revives redraw the count that GamerManager holds. Derived
 * displays join in through UsesRoundClock and BusListeners.
 */
#include "ui/UICountDownBase.h"

#include <algorithm>
#include <cstdio>

#include "core/GameStateManager.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"

using namespace engine;

UICountDownBase* UICountDownBase::instance() { return instance_.get(); }

void UICountDownBase::SetTotalPlayer(int totalPlayer) {
    if (UICountDownBase* self = instance())
        if (self->txtPlayer) self->txtPlayer->SetText(PlayerLeftText(totalPlayer));
}

std::string UICountDownBase::PlayerLeftText(int totalPlayer) {
    return "PLAYER LEFT: <size=16>" + std::to_string(std::max(totalPlayer, 1)) + "</size>";
}

std::string UICountDownBase::TimeText(int seconds) {
    seconds = std::max(seconds, 0);
    char buf[16];
    // 65 seconds give 01:05, and minutes do not wrap, so 3600 gives 60:00. The largest int needs
    // 11 characters and the terminator, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%02d:%02d", seconds / 60, seconds % 60);
    return buf;
}

void UICountDownBase::Awake() { instance_ = this; }

void UICountDownBase::OnEnable() {
    GameStateManager::OnStateChanged += {this, &UICountDownBase::OnGameStateChanged};
    if (UsesRoundClock()) TimeCoundownBase::OnTimeCoundownChanged += {this, &UICountDownBase::OnTimeCoundownChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnReborn, {this, &UICountDownBase::OnRebornHandle});
    for (auto& [id, cb] : BusListeners()) EventDispatcherExtension::RegisterListener(id, cb);
}

void UICountDownBase::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &UICountDownBase::OnGameStateChanged};
    // UsesRoundClock must answer as it did in OnEnable, or the clock listener would stay
    // registered.
    if (UsesRoundClock()) TimeCoundownBase::OnTimeCoundownChanged -= {this, &UICountDownBase::OnTimeCoundownChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnReborn, {this, &UICountDownBase::OnRebornHandle});
    // The list is built a second time here, so BusListeners has to return callbacks equal to those
    // it gave in OnEnable.
    for (auto& [id, cb] : BusListeners()) EventDispatcherExtension::RemoveListener(id, cb);
}

void UICountDownBase::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Init) return;
    ForgetDeaths();
    SetLight(true);
    SetFill(1);
    if (txtTimeOut) txtTimeOut->SetText("01:00");
    if (txtPlayer) txtPlayer->SetText("Gamers are joining...");
}

void UICountDownBase::OnTimeCoundownChanged(int countDown, int, float process) {
    // At zero only the text changes; the fill keeps the amount of the tick before.
    if (countDown <= 0) {
        if (txtTimeOut) txtTimeOut->SetText("END");
        return;
    }
    // With process at 0.25 three quarters of the fill remain.
    SetFill(1 - process);
    SetTime(countDown);
}

void UICountDownBase::SetFill(float amount) {
    if (imgFill) imgFill->SetFillAmount(amount);
}

void UICountDownBase::SetTime(int seconds) {
    if (txtTimeOut) txtTimeOut->SetText(TimeText(seconds));
}

void UICountDownBase::SetLight(bool green) {
    Show(imgTextGreen, green);
    Show(imgTextRed, !green);
}

void UICountDownBase::ShowPlayers() {
    if (txtPlayer) txtPlayer->SetText(PlayerLeftText(GamerManager::TotalPlayer));
}

bool UICountDownBase::CountDeath(const std::shared_ptr<MessageAttack>& msg) {
    // A missing message is passed on as a null victim. The line is redrawn only when the tally
    // accepts the death.
    if (!GamerManager::CountDeath(msg ? msg->victim.get() : nullptr)) return false;
    ShowPlayers();
    return true;
}

void UICountDownBase::ForgetDeaths() { GamerManager::ForgetDeaths(); }

void UICountDownBase::OnRebornHandle(const std::any& obj) {
    // The payload must hold exactly a GameObject pointer, or any_cast throws.
    if (GamerManager::CountRevive(std::any_cast<GameObject*>(obj))) ShowPlayers();
}

void UICountDownBase::Show(GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}
