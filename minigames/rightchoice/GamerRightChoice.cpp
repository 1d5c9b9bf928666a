/*
 * Drives a bot through the waves of tile choices. OnChoiceResult picks a tile and switches the bot
 * from standing to running; the end of the run, or a matching OnStop message, switches it back.
 * The two handlers share destination: the choice writes it and the stop check measures against it.
 * A deadly contact, a fall or the end of the clock takes the bot out of this cycle. InitModel has
 * to build the states first, and until then the choice and stop handlers do nothing.
 */
#include "minigames/rightchoice/GamerRightChoice.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/RagdollController.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/states/VictoryFiniteState.h"
#include "minigames/rightchoice/RCPlaneManager.h"

using namespace engine;

void GamerRightChoice::InitModel(const Prefab* model, std::shared_ptr<Material> material) {
    WearModel(this, model, false);
    if (characterGo) {
        // Both components are looked up on the model just put on, so they have to be fetched again
        // whenever the model changes.
        ragdoll = characterGo->GetComponent<RagdollController>();
        buffListener = characterGo->GetComponent<BuffListener>();
        if (buffListener && material) buffListener->defaultMaterial = material;
    }
    motionState = std::make_unique<MotionTargetFiniteState>(this, fsm.get(), Random::Range(0.5f * speed, speed), 1.0f);
    motionToIdleState =
        std::make_unique<MotionTargetFiniteState>(this, fsm.get(), Random::Range(0.5f * speed, speed), 1.0f);
    // The end of a run leads back to standing. The state is owned by this bot, so the captured
    // pointer stays good as long as the callback exists.
    motionToIdleState->OnDone = [this] { fsm->ChangeState(motionState.get()); };
    fallState = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    victoryState = std::make_unique<VictoryFiniteState>(this, fsm.get());
}

void GamerRightChoice::OnEnable() {
    BaseGamer::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnChoiceResult,
                                               {this, &GamerRightChoice::OnChoiceResultHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnStop, {this, &GamerRightChoice::OnStopHandle});
    TimeCoundownBase::OnTimeCoundownChanged += {this, &GamerRightChoice::OnClock};
}

void GamerRightChoice::OnDisable() {
    BaseGamer::OnDisable();
    Tweens::Kill(this);
    // Each removal names the same event and method as its registration in OnEnable; keep the two
    // lists in step.
    EventDispatcherExtension::RemoveListener(EventID::OnChoiceResult, {this, &GamerRightChoice::OnChoiceResultHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnStop, {this, &GamerRightChoice::OnStopHandle});
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &GamerRightChoice::OnClock};
}

void GamerRightChoice::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    if (current != GameState::Play || !motionState) return;
    // A flag in data outranks the last state. On a resume the current state is left alone, so a
    // bot caught in mid-run keeps its target; Initialize would put it back to standing.
    const bool resume = data.has_value() ? std::any_cast<bool>(data) : last == GameState::Pause;
    if (!resume) fsm->Initialize(motionState.get());
}

void GamerRightChoice::Ready() {
    BaseGamer::Ready();
    isMoving = false;
}

void GamerRightChoice::OnChoiceResultHandle(const std::any&) {
    // A falling bot has left the field: it stays in its fall.
    if (isDead || isVictory || !motionToIdleState || CurrentState() == fallState.get()) return;
    // These are the manager's own lists, or an empty one when there is no manager, so either may
    // be empty.
    const auto& valid = RCPlaneManager::ValidPlanes();
    const auto& all = RCPlaneManager::AllPlanes();
    const float u = Random::Range(0.0f, 1.0f);
    const RCPlaneController* chosen = nullptr;
    // With winRate 0.5 a draw of 0.3 heads for the nearest safe tile and 0.7 for a random one. An
    // empty safe list also leads to the random pick.
    if (u < winRate && !valid.empty()) {
        // The nearest safe tile on the ground plane; the earlier one on a tie.
        const Vector3 at = transform->position();
        // The 0 is not a real distance: the first tile is taken because chosen is still null, and
        // best counts from then on.
        float best = 0;
        for (const auto& plane : valid) {
            if (!plane) continue;
            const Vector3 d = plane->transform->position() - at;
            const float dist = Vector3(d.x, 0, d.z).sqrMagnitude();
            if (!chosen || dist < best) {
                chosen = plane.get();
                best = dist;
            }
        }
    } else if (!all.empty()) {
        chosen = all[Random::Range(0, (int)all.size())].get();
    }
    // There was no tile to pick, or the random pick hit an empty entry: the bot stays in its
    // present state.
    if (!chosen) return;
    destination = chosen->transform->position();
    // The run aims at the scattered point while destination keeps the bare centre for
    // OnStopHandle. With randomGoPos 1.5, s = (0.5, 0.2, -0.4) moves the target by (0.75, 0,
    // -0.6).
    const Vector3 s = Random::insideUnitSphere();
    const Vector3 target = destination + Vector3(s.x * randomGoPos, 0, s.z * randomGoPos);
    fsm->ChangeState(motionToIdleState.get(), target);
}

void GamerRightChoice::OnStopHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // The event reaches the other bots too, so only a message that names this one as victim
    // counts.
    if (!msg || msg->victim.get() != gameObject || !msg->source) return;
    // Only a runner stops, and only in the zone of the tile it chose.
    if (!motionToIdleState || CurrentState() != motionToIdleState.get()) return;
    const Vector3 d = msg->source->transform->position() - destination;
    // Height is ignored. A zone 0.1 from the chosen centre stops the bot; that of another tile
    // crossed on the way, 2 units off, does not.
    if (Vector3(d.x, 0, d.z).magnitude() < 0.2f) fsm->ChangeState(motionState.get());
}

void GamerRightChoice::OnClock(int countDown, int, float) {
    // Nothing happens before the count reaches zero. A bot still alive then takes the same way to
    // victory as one entering a safe zone.
    if (countDown > 0 || isVictory || isDead) return;
    OnSafeZoneEnterHandle(gameObject);
}

void GamerRightChoice::OnTriggerEnter(Collider* other) { DeadPlaneContact(other->gameObject); }

void GamerRightChoice::OnCollisionEnter(const Collision& collision) { DeadPlaneContact(collision.gameObject); }

void GamerRightChoice::DeadPlaneContact(GameObject* other) {
    if (!other || !other->CompareTag(GameTags::DeadPlane)) return;
    auto msg = std::make_shared<MessageAttack>();
    msg->source = other;
    msg->victim = gameObject;
    Die(msg);
}

void GamerRightChoice::Die(std::shared_ptr<MessageAttack> msg) {
    // A second contact can bring a dead bot here again. Comparing before and after lays the corpse
    // once, and not at all if the base leaves the bot alive.
    const bool wasDead = isDead;
    BaseGamer::Die(std::move(msg));
    if (isDead && !wasDead) LayCorpse(corpseSettleTime);
}

void GamerRightChoice::Update() {
    if (isDead || isVictory) return;
    if (GameStateManager::CurrentState() != GameState::Play) {
        // The round is held: runners stand where they are until it goes on (a body already standing is left
        // alone, so that it may rest).
        if (rigid) {
            const Vector3 v = rigid->velocity();
            // The limit is a squared speed: 1e-6 means 0.001 units per second. The vertical part
            // is kept, so a bot in the air goes on falling.
            if (v.x * v.x + v.z * v.z > 1e-6f) rigid->SetVelocity(Vector3(0, v.y, 0));
        }
        return;
    }
    Unit::Update();
    // The check for the fall state keeps a bot that is already below the limit from entering its
    // fall anew in each frame.
    if (transform->position().y < fallHeight && !dynamic_cast<FallFiniteState*>(CurrentState()) && fallState)
        fsm->ChangeState(fallState.get());
    if (rigid) rigid->mass = idleMass;
}
