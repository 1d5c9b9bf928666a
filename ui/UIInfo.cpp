/*
 * Turns bus events into widget changes, with BusListeners pairing each event with its handler. A
 * handler that reads its payload needs the exact boxed type, or any_cast throws. Entering a light
 * phase sets the sign, warning and fill, and updates then move the fill. The sniper handlers share
 * killTime and deathCount: activation sets both, and later updates and deaths are measured against
 * them.
 */
#include "ui/UIInfo.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "foundation/EventDispatcher.h"
#include "gameplay/round/GameLayers.h"
#include "minigames/redlight/GreenLightFiniteState.h"
#include "minigames/redlight/RedLightFiniteState.h"

using namespace engine;

namespace {
// Pads with a zero: 7 gives "07", 12 stays "12". The buffer holds any 32-bit int with its sign.
std::string TwoDigits(int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}
}  // namespace

void UIInfo::OnEnable() {
    UICountDownBase::OnEnable();
    Show(sniperContainer, false);
}

std::vector<UICountDownBase::BusListener> UIInfo::BusListeners() {
    return {{EventID::OnFSMStateEnter, {this, &UIInfo::OnFSMStateEnterHandle}},
            {EventID::OnFSMStateUpdate, {this, &UIInfo::OnFSMStateUpdateHandle}},
            {EventID::OnTimeUpdate, {this, &UIInfo::OnTimeUpdateHandle}},
            {EventID::OnDeath, {this, &UIInfo::OnDeathHandle}},
            {EventID::OnKillTimeActive, {this, &UIInfo::OnKillTimeActiveHandle}},
            {EventID::OnKillTimeDeActive, {this, &UIInfo::OnKillTimeDeActiveHandle}},
            {EventID::OnKillTimeUpdate, {this, &UIInfo::OnKillTimeUpdateHandle}}};
}

void UIInfo::OnGameStateChanged(GameState current, GameState, const std::any& data) {
    if (current == GameState::Init) {
        ForgetDeaths();
        Show(warning, false);
        SetLight(true);
        SetFill(1);
        if (txtTimeOut) txtTimeOut->SetText("01:00");
        ShowPlayers();
    } else if (current == GameState::Ready) {
        // The spawn is over on a fresh round; a revive keeps the count shown.
        const bool* revive = std::any_cast<bool>(&data);
        // The pointer form of any_cast gives null instead of throwing, so empty data counts as a
        // fresh round; a boxed true alone skips the refresh.
        if (!revive || !*revive) ShowPlayers();
    }
}

void UIInfo::OnFSMStateEnterHandle(const std::any& obj) {
    FiniteState* state = std::any_cast<FiniteState*>(obj);
    // A null state or one of another kind fails both casts and changes nothing.
    if (dynamic_cast<RedLightFiniteState*>(state)) {
        Show(warning, true);
        SetLight(false);
        SetFill(0);
    } else if (dynamic_cast<GreenLightFiniteState*>(state)) {
        Show(warning, false);
        SetLight(true);
        SetFill(1);
    }
}

void UIInfo::OnFSMStateUpdateHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageFSMUpdate>>(obj);
    // The message carries the part used, so 0.25 fills 0.75. Red updates are passed over, which
    // keeps the fill at the 0 set on entry.
    if (msg && dynamic_cast<GreenLightFiniteState*>(msg->state)) SetFill(1 - msg->process);
}

void UIInfo::OnTimeUpdateHandle(const std::any& obj) { SetTime(std::any_cast<int>(obj)); }

void UIInfo::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // Called before the sniper test because a death counts whoever caused it; a false result also
    // leaves the marks alone.
    if (!CountDeath(msg)) return;
    if (!msg || !msg->source || !msg->source->CompareTag(GameTags::Sniper)) return;
    deathCount += 1;
    // With deathCount 2 and four slots, marks 0 and 1 show and 2 and 3 hide.
    for (size_t i = 0; i < sniperTargetsDone.size(); ++i) Show(sniperTargetsDone[i], (int)i < deathCount);
}

void UIInfo::OnKillTimeActiveHandle(const std::any& obj) {
    if (!sniperContainer) return;
    auto msg = std::any_cast<std::shared_ptr<MessageKillTime>>(obj);
    if (!msg) return;
    Show(sniperContainer, true);
    for (size_t i = 0; i < sniperTargets.size(); ++i) {
        Show(sniperTargets[i], (int)i < msg->victimCount);
        // The two lists may differ in length, hence the bound check; marks of the last wave are
        // cleared here.
        if (i < sniperTargetsDone.size()) Show(sniperTargetsDone[i], false);
    }
    killTime = msg->totalTime;
    if (txtKillTime) txtKillTime->SetText(TwoDigits((int)std::lround(killTime)));
    deathCount = 0;
}

void UIInfo::OnKillTimeDeActiveHandle(const std::any&) { Show(sniperContainer, false); }

void UIInfo::OnKillTimeUpdateHandle(const std::any& obj) {
    // Cut down to whole seconds and never below 0: a killTime of 5 with 4.2 passed leaves 0.8,
    // which becomes 0 and hides the panel.
    const int left = (int)std::max(killTime - std::any_cast<float>(obj), 0.0f);
    if (left > 0) {
        Show(killTimePanel, true);
        if (txtKillTime) txtKillTime->SetText(TwoDigits(left));
    } else {
        Show(killTimePanel, false);
    }
}
