/*
 * Feeds the glass bridge's turn events into one text line and the fill. Init resets both, after
 * which the turn handlers overwrite them. The clock has two inputs, the countdown override and the
 * OnTimeUpdate event; both end in SetTime, so the latest call is the one shown.
 */
#include "ui/UIInfoGrass.h"

#include "foundation/EventDispatcher.h"
#include "minigames/glass/PlayerGrass.h"

using namespace engine;

std::vector<UICountDownBase::BusListener> UIInfoGrass::BusListeners() {
    return {{EventID::OnTimeUpdate, {this, &UIInfoGrass::OnTimeUpdateHandle}},
            {EventID::OnTurnStart, {this, &UIInfoGrass::OnTurnStartHandle}},
            {EventID::OnTurnEnd, {this, &UIInfoGrass::OnTurnEndHandle}},
            {EventID::OnTurnProcess, {this, &UIInfoGrass::OnTurnProcessHandle}},
            {EventID::OnDeath, {this, &UIInfoGrass::OnDeathHandle}},
            {EventID::OnInit, {this, &UIInfoGrass::OnInitHandle}}};
}

void UIInfoGrass::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Init) return;
    ForgetDeaths();
    Show(warning, false);
    SetFill(1);
    if (txtTimeOut) txtTimeOut->SetText("01:00");
    if (txtTurn) txtTurn->SetText("GLASS BRIDGE");
}

void UIInfoGrass::OnTimeCoundownChanged(int countDown, int, float) { SetTime(countDown); }

void UIInfoGrass::OnTimeUpdateHandle(const std::any& obj) { SetTime(std::any_cast<int>(obj)); }

void UIInfoGrass::OnTurnStartHandle(const std::any& obj) {
    const int team = std::any_cast<int>(obj);
    if (!txtTurn) return;
    // Teams count from 0 and labels from 1, so team 2 reads "PLAYER 3" unless it is the player's
    // own.
    txtTurn->SetText(team == PlayerGrass::TeamIndex() ? "YOUR TURN" : "PLAYER " + std::to_string(team + 1));
}

void UIInfoGrass::OnTurnEndHandle(const std::any&) {
    if (txtTurn) txtTurn->SetText("CHECKING...");
}

// The value is already the part left and goes in as it is: 0.25 fills a quarter.
void UIInfoGrass::OnTurnProcessHandle(const std::any& obj) { SetFill(std::any_cast<float>(obj)); }

// CountDeath's result is dropped, since nothing else here depends on it.
void UIInfoGrass::OnDeathHandle(const std::any& obj) { CountDeath(std::any_cast<std::shared_ptr<MessageAttack>>(obj)); }

void UIInfoGrass::OnInitHandle(const std::any&) { ShowPlayers(); }
