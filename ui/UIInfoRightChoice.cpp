/*
 * Follows a light state machine: entering, updating and leaving a state rewrite the text line or
 * the fill, which the handlers share, so the last event wins. Deaths and spawns touch the players
 * count instead, and the clock comes in through the countdown override.
 */
#include "ui/UIInfoRightChoice.h"

#include "foundation/EventDispatcher.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"

using namespace engine;

std::vector<UICountDownBase::BusListener> UIInfoRightChoice::BusListeners() {
    return {{EventID::OnFSMStateEnter, {this, &UIInfoRightChoice::OnFSMStateEnterHandle}},
            {EventID::OnFSMStateExit, {this, &UIInfoRightChoice::OnFSMStateExitHandle}},
            {EventID::OnFSMStateUpdate, {this, &UIInfoRightChoice::OnFSMStateUpdateHandle}},
            {EventID::OnDeath, {this, &UIInfoRightChoice::OnDeathHandle}},
            {EventID::OnInit, {this, &UIInfoRightChoice::OnInitHandle}}};
}

void UIInfoRightChoice::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current != GameState::Init) return;
    ForgetDeaths();
    SetFill(1);
    if (txtTurn) txtTurn->SetText("RIGHT CHOICE");
}

void UIInfoRightChoice::OnTimeCoundownChanged(int countDown, int, float) { SetTime(countDown); }

void UIInfoRightChoice::OnFSMStateEnterHandle(const std::any& obj) {
    FiniteState* state = std::any_cast<FiniteState*>(obj);
    if (dynamic_cast<RedLightFiniteState*>(state)) {
        if (txtTurn) txtTurn->SetText("STOP");
        // Stays empty for the whole red phase, because the update handler reacts to green alone.
        SetFill(0);
    } else if (dynamic_cast<GreenLightFiniteState*>(state)) {
        if (txtTurn) txtTurn->SetText("GO GREEN");
        SetFill(1);
    }
}

void UIInfoRightChoice::OnFSMStateExitHandle(const std::any& obj) {
    // Leaving green resets nothing, so its text and drained fill remain until another event
    // replaces them.
    if (!dynamic_cast<RedLightFiniteState*>(std::any_cast<FiniteState*>(obj))) return;
    if (txtTurn) txtTurn->SetText("RIGHT CHOICE");
    SetFill(1);
}

void UIInfoRightChoice::OnFSMStateUpdateHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageFSMUpdate>>(obj);
    // The null test comes first, as the state is read through the message. A process of 0.75
    // leaves a fill of 0.25.
    if (msg && dynamic_cast<GreenLightFiniteState*>(msg->state)) SetFill(1 - msg->process);
}

void UIInfoRightChoice::OnDeathHandle(const std::any& obj) {
    CountDeath(std::any_cast<std::shared_ptr<MessageAttack>>(obj));
}

// The payload is not read; the event serves just as a signal to refresh.
void UIInfoRightChoice::OnInitHandle(const std::any&) { ShowPlayers(); }
