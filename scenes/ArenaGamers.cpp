/*
 * Provides a bot, a user-controlled gamer and a referee that play a round together through events
 * and shared game state. The bot cycles between idling and walking, and a hunter posts OnAttack
 * when its prey is in reach. The user's gamer turns stick input into velocity and taps into
 * OnAttack or OnFire messages, while its shield filters incoming attacks. The referee counts
 * deaths, watches the clock and the user, and keeps ended_ so that one round gets one verdict
 * until Init or Ready clears it.
 */
#include "scenes/ArenaGamers.h"

#include <limits>

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "gameplay/BuffListener.h"
#include "gameplay/FallFiniteState.h"
#include "gameplay/GamerManager.h"
#include "gameplay/InputManager.h"
#include "gameplay/MotionFiniteState.h"
#include "gameplay/MotionNavFiniteState.h"
#include "gameplay/RagdollController.h"
#include "gameplay/SoliderController.h"
#include "gameplay/TimeCoundownBase.h"
#include "gameplay/Weapon.h"
#include "gameplay/WeaponGO.h"
#include "ui/UICountDownBase.h"

using namespace engine;

// ---- GamerArena ----

void GamerArena::Awake() {
    // The base runs first because the states below are built on fsm.
    BaseGamer::Awake();
    if (!agent) agent = GetComponent<NavMeshAgent>();
    // Drawn once per bot: at a share of 0.25 about one bot in four hunts, though a given round may
    // have more or none.
    hunter = Random::value() < hunterShare;
    // Searches the scene only when no prey was assigned beforehand.
    if (!prey) prey = FindObjectOfType<PlayerArena>();
    idle_ = std::make_unique<TimerFiniteState>(this, fsm.get(), 1.0f);
    walk_ = std::make_unique<MotionNavFiniteState>(this, fsm.get(), agent.get());
    fall_ = std::make_unique<FallFiniteState>(this, fsm.get(), 2.0f);
    // The three callbacks form the bot's loop: idle ends in Next, which starts a walk, and the
    // walk ends in another idle of 0.5 to 2 seconds. The fall state leaves the loop, as its end
    // kills the bot.
    idle_->OnDone = [this] { Next(); };
    walk_->OnDone = [this] { fsm->ChangeState(idle_.get(), Random::Range(0.5f, 2.0f)); };
    fall_->OnDone = [this] { BaseGamer::Die(nullptr, 0, true); };
}

void GamerArena::InitModel(const Prefab* model, std::shared_ptr<Material>) { WearModel(this, model, false); }

Vector3 GamerArena::RandomSpot() const {
    // The spot is measured from the world origin, not from the bot. A point (0.5, -0.2) in the
    // unit circle becomes (4.5, 0, -1.8) at a radius of 9.
    const Vector2 p = Random::insideUnitCircle() * walkRadius;
    return Vector3(p.x, 0, p.y);
}

void GamerArena::Next() {
    // A hunter aims at where the prey stands now, and Update refreshes that point during the walk.
    // Once the prey is dead, the hunter wanders like the other bots.
    if (hunter && prey && !prey->isDead)
        fsm->ChangeState(walk_.get(), prey->transform->position());
    else
        fsm->ChangeState(walk_.get(), RandomSpot());
}

void GamerArena::OnGameStateChanged(GameState current, GameState last, const std::any& data) {
    BaseGamer::OnGameStateChanged(current, last, data);
    // Only a Play that carries false starts the loop. Play with true or without data leaves the
    // state machine as it is, and data of another type than bool makes the cast throw.
    if (current == GameState::Play && data.has_value() && !std::any_cast<bool>(data) && !isDead)
        fsm->Initialize(idle_.get());
}

void GamerArena::Die(std::shared_ptr<MessageAttack> msg) { BaseGamer::Die(std::move(msg)); }

void GamerArena::Update() {
    if (isDead) {
        // The ragdoll takes over where the agent left the body.
        if (agent && agent->enabled()) agent->SetEnabled(false);
        return;
    }
    if (GameStateManager::CurrentState() != GameState::Play || isVictory) return;
    Unit::Update();
    // The state test keeps the fall from being restarted on every frame spent below -1.
    if (transform->position().y < -1.0f && CurrentState() != fall_.get()) fsm->ChangeState(fall_.get());
    isMoving = agent && agent->velocity().magnitude() > 0.1f;
    // A walking bot has 5 % of its idle mass, so it pushes others less and is pushed aside more
    // easily than a standing one; an idleMass of 60 becomes 3.
    if (rigid) rigid->mass = isMoving ? idleMass * 0.05f : idleMass;
    if (!hunter || !prey || prey->isDead || prey->isVictory) return;
    // The timer runs only while there is a living prey to hunt, and it may go below zero, which
    // simply means ready.
    strikeCooldown_ -= Time::deltaTime;
    const Vector3 d = prey->transform->position() - transform->position();
    // Height is left out, so a prey slightly above or below still counts as close.
    if (Vector3(d.x, 0, d.z).magnitude() > strikeRange) {
        // Keep chasing a moving prey.
        if (CurrentState() == walk_.get() && strikeCooldown_ <= 0) {
            walk_->point = prey->transform->position();
            // Moves the destination of the walk in progress instead of changing state, so the walk
            // is not entered anew. The same timer spaces these updates by 0.5 s, so a hunter that
            // comes into range just after one waits out the rest before it strikes.
            if (agent) agent->SetDestination(walk_->point);
            strikeCooldown_ = 0.5f;
        }
        return;
    }
    if (strikeCooldown_ > 0) return;
    // After a strike the longer wait also holds back re-aiming, should the prey run out of range.
    strikeCooldown_ = 1.5f;
    TriggerAnimation(AnimationHashConstant::AttackHash);
    auto msg = std::make_shared<MessageAttack>();
    msg->source = gameObject;
    msg->attacker = gameObject;
    msg->victim = prey->gameObject;
    msg->delayToDeath = 0.25f;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
}

void GamerArena::OnTriggerEnter(Collider* other) {
    // The base is named because this class declares its own one-argument Die, which hides the
    // three-argument overload; PlayerArena declares none and can call Die directly.
    if (other->CompareTag("DeadPlane")) BaseGamer::Die(nullptr, 0, true);
}

// ---- PlayerArena ----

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
            auto character = DataManager::CurrentCharacter();
            // Without a selected character or model the first entry of CharacterLooks is worn, so
            // that list must not be empty.
            const Prefab* model = character && character->modelPrefab ? character->modelPrefab
                                                                      : Prefab::Find(CharacterLooks().front().prefab);
            // A later Init keeps the model already worn instead of adding a second one.
            if (!characterGo) WearModel(this, model, true);
            if (weapon) {
                // Every Init hands back the starting gun, which also replaces a weapon left over
                // from a buff.
                weapon->RemoveWeapon();
                weapon->Init(WeaponType::Gun, WeaponId::Ak, "Enemy", 9);
            }
            break;
        }
        case GameState::Play:
            if (!isDead) fsm->ChangeState(motion_.get());
            break;
        case GameState::RebornContinue:
            // Clears the speed left from before the death, so the revived gamer does not keep
            // sliding or falling. OnReborn is posted before Ready(true) is requested.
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
    // The shield swallows attacks aimed at this gamer, except those marked forceDeath, such as the
    // guard's shot from ArenaReferee::OnRuleZoneHandle.
    if (shield && msg && !msg->forceDeath && msg->victim.get() == gameObject) return;
    BaseGamer::OnAttackHandle(obj);
}

void PlayerArena::FixedUpdate() {
    if (GameStateManager::CurrentState() != GameState::Play || isDead || isVictory || !rigid) return;
    const Vector3 dir = InputManager::Director();
    const float s = InputManager::Speed();
    // The direction is normalized, so only the stick's speed value scales the run: 4 m/s at 0.5
    // with a factor of 1 gives 2 m/s.
    Vector3 v = dir.normalized() * (speed * s * speedFactor);
    // Keeps the vertical speed from physics; overwriting it would cancel gravity on each fixed
    // step.
    v.y = rigid->velocity().y;
    rigid->SetVelocity(v);
    isMoving = s > 0;
    // A direction close to zero gives no usable heading, so the gamer keeps the one it has.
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
        // Keeps the closest candidate in range, and on equal distances the earlier one. With
        // nobody in range, best stays null and bestD stays at its maximum.
        if (d < bestD && d <= range) bestD = d, best = g.get();
    }
    if (best) {
        Vector3 to = best->transform->position() - transform->position();
        // Flattened so that the body turns on its vertical axis and does not tilt towards a higher
        // or lower target.
        to.y = 0;
        if (to.sqrMagnitude() > 1e-6f) transform->SetForward(to);
    }
    TriggerAnimation(AnimationHashConstant::AttackHash);
    auto msg = std::make_shared<MessageAttack>();
    msg->source = weapon->weaponGO->gameObject;
    msg->attacker = gameObject;
    msg->victim = best;
    // A melee hit needs a target nearer than 1.5, whatever range the weapon reports, but the
    // effect plays even on a miss. Other weapons post OnFire with or without a victim, so its
    // listeners must expect a null one.
    if (weapon->weaponGO->weaponType == WeaponType::Melee) {
        weapon->weaponGO->PlayAttackFx();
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
            // Without a loaded config, the default value declared in GameConfig applies.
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
                weapon->Init(gun ? WeaponType::Gun : WeaponType::Throw, gun ? WeaponId::Ak : WeaponId::Hammer, "Enemy",
                             9);
            }
            break;
        default:
            break;
    }
}

// Only the speed and the shield are undone here; a weapon gained from a buff stays in hand until
// another weapon buff or the next Init.
void PlayerArena::OnBuffDeActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (msg->eventID == EventID::OnUISpeedBuff) speedFactor = 1;
    if (msg->eventID == EventID::OnUIShieldBuff) shield = false;
}

void PlayerArena::OnTriggerEnter(Collider* other) {
    if (other->CompareTag("DeadPlane")) Die(nullptr, 0, true);
}

// ---- ArenaReferee ----

void ArenaReferee::OnEnable() {
    EventDispatcherExtension::RegisterListener(EventID::OnDeath, {this, &ArenaReferee::OnDeathHandle},
                                               DispatcherType::Late);
    EventDispatcherExtension::RegisterListener(EventID::OnSniperTarget, {this, &ArenaReferee::OnRuleZoneHandle});
    GameStateManager::OnStateChanged += {this, &ArenaReferee::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &ArenaReferee::OnClock};
}

void ArenaReferee::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnDeath, {this, &ArenaReferee::OnDeathHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnSniperTarget, {this, &ArenaReferee::OnRuleZoneHandle});
    GameStateManager::OnStateChanged -= {this, &ArenaReferee::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &ArenaReferee::OnClock};
}

void ArenaReferee::OnDeathHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    // Lowers the shared count before anything else, so the display and the last-one-standing test
    // in Update see the new number.
    GamerManager::TotalPlayer -= 1;
    UICountDownBase::SetTotalPlayer(GamerManager::TotalPlayer);
    if (msg && player && msg->victim.get() == player->gameObject) Lose();
}

void ArenaReferee::OnRuleZoneHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || !msg->victim || !guard) return;
    Ref<GameObject> victim = msg->victim;
    Ref<GameObject> shooter = guard->gameObject;
    // The shot message is built only when the shot lands, and only if the victim still exists. It
    // sets forceDeath, so the user's shield does not stop it.
    guard->Fire(victim.get(), [victim, shooter](Transform*) {
        if (!victim) return;
        auto shot = std::make_shared<MessageAttack>();
        shot->source = shooter;
        shot->attacker = shooter;
        shot->victim = victim;
        shot->forceDeath = true;
        EventDispatcherExtension::PostEvent(EventID::OnAttack, shot);
    });
}

void ArenaReferee::OnGameStateChanged(GameState current, GameState, const std::any&) {
    // Ready counts as well as Init, so a round resumed by a revive can be decided again.
    if (current == GameState::Init || current == GameState::Ready) ended_ = false;
}

void ArenaReferee::OnClock(int countDown, int, float) {
    if (GameStateManager::CurrentState() == GameState::Play && (countDown < 0 || TimeCoundownBase::IsRunOut())) Lose();
}

void ArenaReferee::Lose() {
    if (ended_) return;
    ended_ = true;
    GameStateManager::WaitGameOver(false);
    // The callback captures nothing, so it does not depend on this object still existing when the
    // delay ends.
    Tweens::DelayedCall(
        gameOverDelay, [] { GameStateManager::GameOver(false); }, true);
}

void ArenaReferee::Update() {
    if (ended_ || !player || GameStateManager::CurrentState() != GameState::Play) return;
    // A user who is last but already dead does not win. Setting ended_ before the request also
    // keeps a later death or run-out from turning the win into a loss.
    if (player->isVictory || (GamerManager::TotalPlayer <= 1 && !player->isDead)) {
        ended_ = true;
        GameStateManager::WaitComplete();
    }
}
