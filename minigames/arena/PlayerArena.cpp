/*
 * Turns input, buffs and round states into the user's movement and shots. The stick is read in
 * FixedUpdate and becomes the body's velocity; a tap reaches Attack, which picks a target and
 * hands the shot on as an event rather than dealing damage itself. Buff events change speedFactor,
 * shield or the weapon, which the movement, the attack filter and the next shot then read.
 * Movement and attacks both stop outside Play and once the user is dead or has won.
 */
#include "minigames/arena/PlayerArena.h"

#include <limits>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/physics/Collider.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/actors/WearModel.h"
#include "gameplay/buffs/BuffListener.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/weapons/Weapon.h"
#include "gameplay/weapons/WeaponGO.h"

using namespace engine;

void PlayerArena::Awake() {
    BaseGamer::Awake();
    if (!weapon) weapon = GetComponent<Weapon>();
    motion_ = std::make_unique<MotionFiniteState>(this, fsm.get(), speed);
}

void PlayerArena::OnEnable() {
    BaseGamer::OnEnable();
    InputManager::OnTapHandle += {this, &PlayerArena::OnTap};
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &PlayerArena::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &PlayerArena::OnBuffDeActiveHandle});
}

void PlayerArena::OnDisable() {
    BaseGamer::OnDisable();
    InputManager::OnTapHandle -= {this, &PlayerArena::OnTap};
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &PlayerArena::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &PlayerArena::OnBuffDeActiveHandle});
}

void PlayerArena::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    switch (current) {
        case GameState::Init: {
            const Prefab* model = CurrentCharacterModel();
            if (!characterGo) WearModel(this, model, true);
            // The model is put on once, but the gun is given anew at every Init: that is what
            // undoes a weapon buff from the round before, since OnBuffDeActiveHandle leaves the
            // weapon alone.
            if (weapon) {
                weapon->RemoveWeapon();
                weapon->Init(WeaponType::Gun, WeaponId::Ak, GameTags::Enemy, 9);
            }
            break;
        }
        case GameState::Play:
            if (!isDead) fsm->ChangeState(motion_.get());
            break;
        case GameState::RebornContinue:
            if (rigid) rigid->SetVelocity(Vector3::zero());
            EventDispatcherExtension::PostEvent(EventID::OnReborn, gameObject);
            GameStateManager::Ready(true);
            break;
        default:
            break;
    }
}

void PlayerArena::OnAttackHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // The shield swallows a hit only when it is aimed at this gamer and not forced. Deaths that
    // call Die directly, as the dead plane's does, do not come through here and so ignore it.
    if (shield && msg && !msg->forceDeath && msg->victim.get() == gameObject) return;
    BaseGamer::OnAttackHandle(obj);
}

void PlayerArena::FixedUpdate() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory || !rigid) return;
    const Vector3 dir = InputManager::Director();
    const float s = InputManager::Speed();
    // The direction is normalized, so the stick's strength counts only through s: 0.5 with no buff
    // gives 4 * 0.5 * 1 = 2 metres per second. The body's own vertical speed is put back next, or
    // each step would cancel its fall.
    Vector3 v = dir.normalized() * (speed * s * speedFactor);
    v.y = rigid->velocity().y;
    rigid->SetVelocity(v);
    isMoving = s > 0;
    if (isMoving && dir.sqrMagnitude() > 1e-6f) transform->SetForward(Vector3(dir.x, 0, dir.z));
    rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
}

void PlayerArena::Update() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory) return;
    Unit::Update();
}

void PlayerArena::Attack() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory || !weapon || !weapon->weaponGO)
        return;
    const float range = weapon->Range();
    GameObject* best = nullptr;
    float bestD = std::numeric_limits<float>::max();
    for (auto& g : GamerManager::gamerList) {
        if (!g) continue;
        BaseGamer* b = g->GetComponent<BaseGamer>();
        if (!b || b->isDead) continue;
        const float d = Vector3::Distance(g->transform->position(), transform->position());
        // Keeps the nearest so far; at equal distance the earlier one in the list stays, and one
        // exactly at range still counts.
        if (d < bestD && d <= range) bestD = d, best = g.get();
    }
    if (best) {
        Vector3 to = best->transform->position() - transform->position();
        to.y = 0;
        if (to.sqrMagnitude() > 1e-6f) transform->SetForward(to);
    }
    // Having no target does not hold the shot back: the animation plays and a ranged weapon posts
    // OnFire with a null victim.
    TriggerAnimation(AnimationHashConstant::AttackHash);
    auto msg = std::make_shared<MessageAttack>();
    msg->source = weapon->weaponGO->gameObject;
    msg->attacker = gameObject;
    msg->victim = best;
    if (weapon->weaponGO->weaponType == WeaponType::Melee) {
        weapon->weaponGO->PlayAttackFx();
        // Melee lands only under 1.5 m, whatever the weapon's range: with a range of 2, a target
        // at 1.8 m is turned to and swung at but gets no OnAttack.
        if (best && bestD < 1.5f) EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
        return;
    }
    EventDispatcherExtension::PostEvent(EventID::OnFire, msg);
}

void PlayerArena::OnBuffActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    GameConfig* config = DataManager::GameConfig();
    switch (msg->eventID) {
        case EventID::OnUISpeedBuff:
            // With no config at hand, the default written into the struct is used.
            speedFactor = config ? config->buffSpeedExtra : GameConfig{}.buffSpeedExtra;
            break;
        case EventID::OnUIShieldBuff:
            shield = true;
            break;
        case EventID::OnUIKillGunBuff:
        case EventID::OnUIKillThrowBuff:
            if (weapon) {
                const bool gun = msg->eventID == EventID::OnUIKillGunBuff;
                weapon->RemoveWeapon();
                weapon->Init(gun ? WeaponType::Gun : WeaponType::Throw, gun ? WeaponId::Ak : WeaponId::Hammer, GameTags::Enemy,
                             9);
            }
            break;
        default:
            break;
    }
}

void PlayerArena::OnBuffDeActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (msg->eventID == EventID::OnUISpeedBuff) speedFactor = 1;
    if (msg->eventID == EventID::OnUIShieldBuff) shield = false;
}

void PlayerArena::OnTriggerEnter(Collider* other) {
    if (other->CompareTag(GameTags::DeadPlane)) Die(nullptr, 0, true);
}
