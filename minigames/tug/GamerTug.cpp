/*
 * Dresses a tug bot and turns the power meter's events into pull states. InitModel has to run
 * before Ready, since it builds the states that Ready and the handlers enter. Both teams hear the
 * same events and filter them by teamIndex, so a result moves one team only.
 */
#include "minigames/tug/GamerTug.h"

#include "engine/core/Random.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"

using namespace engine;

void GamerTug::OnEnable() {
    TugGamerBase::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnPowerSilderResult, {this, &GamerTug::OnPowerSilderResultHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnPowerSilderActive, {this, &GamerTug::OnPowerSilderActiveHandle});
}

void GamerTug::OnDisable() {
    TugGamerBase::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnPowerSilderResult, {this, &GamerTug::OnPowerSilderResultHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnPowerSilderActive, {this, &GamerTug::OnPowerSilderActiveHandle});
}

// The component lookups search the model that WearModel has just put on, so they must follow it.
// SetLeftRight reads the world x, so the bot must already stand in its line.
void GamerTug::InitModel(const Prefab* model, std::shared_ptr<Material> material) {
    Init();
    WearModel(this, model, false);
    if (characterGo) {
        ragdoll = characterGo->GetComponent<RagdollController>();
        buffListener = characterGo->GetComponent<BuffListener>();
        if (buffListener && material) buffListener->SetDefaultMaterial(material);
    }
    // A line of bots heaving in step would look mechanical.
    if (anim) anim->speed = Random::Range(0.8f, 1.2f);
    SetLeftRight();
    CreateSchedule();
}

void GamerTug::CreateSchedule() {
    // The base clears the state machine first, so the old pullAutoState is no longer current when
    // the assignment below destroys it.
    TugGamerBase::CreateSchedule();
    pullAutoState = std::make_unique<PullAutoFiniteState>(this, fsm.get());
}

void GamerTug::Ready() {
    TugGamerBase::Ready();
    if (teamIndex == 0) {
        if (idleState) fsm->ChangeState(idleState.get());
    } else if (pullAutoState) {
        // The flag travels in a std::any and must be a real bool, because Enter casts to exactly
        // that type.
        fsm->ChangeState(pullAutoState.get(), true);
    }
}

void GamerTug::OnPowerSilderResultHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageTug>>(obj);
    if (!msg || msg->team != teamIndex) return;
    // Pull checks for a fall or death itself; the red branch enters its state directly, so it has
    // to check here.
    if (teamIndex == 0)
        Pull();
    else if (!isFalling && !isDead && pullAutoState)
        fsm->ChangeState(pullAutoState.get(), false);
}

void GamerTug::OnPowerSilderActiveHandle(const std::any&) {
    if (teamIndex != 1 || isFalling || isDead || !pullAutoState) return;
    fsm->ChangeState(pullAutoState.get(), true);
}
