/*
 * Keeps a bystander in one resting state from Play until it falls, dies or wins. InitModel builds
 * the states, so it has to run before Play can start the resting one. The round clock reaching
 * zero is treated as a safe-zone entry, which gives the bystander its win through the base class.
 */
#include "minigames/redlight/GamerSniper.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/states/FallFiniteState.h"
#include "gameplay/states/MotionTargetFiniteState.h"
#include "gameplay/states/VictoryFiniteState.h"

using namespace engine;

void GamerSniper::InitModel(const Prefab* model, std::shared_ptr<Material> material) {
    WearModel(this, model, false);
    if (characterGo) {
        ragdoll = characterGo->GetComponent<RagdollController>();
        buffListener = characterGo->GetComponent<BuffListener>();
    }
    if (buffListener && material) buffListener->SetDefaultMaterial(std::move(material));
    // Drawn once for each model: a speed of 2 gives a value between 1 and 2.
    motionState = std::make_unique<MotionTargetFiniteState>(this, fsm.get(), Random::Range(0.5f * speed, speed), 1.0f);
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
}

void GamerSniper::OnEnable() {
    BaseGamer::OnEnable();
    TimeCoundownBase::OnTimeCoundownChanged += {this, &GamerSniper::OnTimeCoundownChanged};
}

void GamerSniper::OnDisable() {
    BaseGamer::OnDisable();
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &GamerSniper::OnTimeCoundownChanged};
}

void GamerSniper::OnTimeCoundownChanged(int countDown, int, float) {
    if (countDown > 0 || isVictory || isDead) return;
    // The handler is given this bot's own object, as if it had crossed the line itself.
    BaseGamer::OnSafeZoneEnterHandle(gameObject);
}

void GamerSniper::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    const bool resume = data.has_value() && data.type() == typeid(bool) && std::any_cast<bool>(data);
    // A resume or the end of a pause keeps the current state, so a fall under way is not replaced
    // by the resting state.
    if (current == GameState::Play && !resume && last != GameState::Pause && motionState)
        fsm->Initialize(motionState.get());
}

void GamerSniper::Ready() {
    BaseGamer::Ready();
    isMoving = false;
}

void GamerSniper::OnTriggerEnter(Collider* other) {
    if (!other->CompareTag(GameTags::DeadPlane)) return;
    // The message names a victim but no attacker, since the plane and not a gamer causes this
    // death.
    auto msg = std::make_shared<MessageAttack>();
    msg->victim = gameObject;
    Die(msg);
}

void GamerSniper::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
    // The type test lets the fall be entered once; without it each frame below -1 would enter it
    // again.
    if (transform->position().y < -1 && fallState && !dynamic_cast<FallFiniteState*>(CurrentState()))
        fsm->ChangeState(fallState.get());
    if (rigid) rigid->mass = idleMass;
}
