#pragma once
// Payloads of the event bus. Plain data, shared by reference between the poster and every listener of a post:
// post them as std::shared_ptr<Message...>. Some posters keep one message and rewrite it before each post, so a
// listener must not keep a message beyond the post. Scene object fields are weak handles (empty once the object
// is destroyed).
#include "engine/core/GameObject.h"
#include "engine/math/Math.h"
#include "foundation/EventID.h"

class FiniteState;

// The animation a character's animator state stands for.
enum class AnimationID : int {
    None = 0,
    Motion = 1,
    JumpPrepare = 2,
    Jump = 3,
    JumpDown = 4,
    JumpLanding = 5,
    Attack = 10
};
// The phase of an animator state.
enum class AnimationState : int { Enter = 0, Exit = 1, Trigger = 2 };
// The direction of a glass-bridge jump pad.
enum class JumpDirector : int { TopLeft = 0, Top = 1, TopRight = 2 };

// A blow, a shot or a kill (OnAttack, OnDeath, OnFire, OnSniperTarget, trigger zones).
struct MessageAttack {
    engine::Ref<engine::GameObject> source;    // what dealt the blow: weapon, projectile, zone, referee, guard
    engine::Ref<engine::GameObject> attacker;  // the gamer that attacked; may be none
    engine::Ref<engine::GameObject> victim;    // the gamer hit; only that gamer acts on it
    float delayToDeath = 0;                    // seconds between the blow and the death
    bool forceDeath = false;                   // kills through a shield; no revive is offered
    bool dmgEfx = true;                        // show the damage effect (the sniper's shots clear it)
};

// A target entered or left a melee range (OnAttackInRange, OnAttackOutRange).
struct MessageAttackRange {
    engine::Ref<engine::GameObject> source;  // the character that owns the range
    engine::Ref<engine::GameObject> victim;  // the tagged object that entered or left
};

// An animator state of a character (OnAnimatorTrigger).
struct MessageAnimator {
    AnimationID animId = AnimationID::None;
    engine::Ref<engine::GameObject> source;  // the object carrying the animator
    AnimationState state = AnimationState::Enter;
};

// A buff's lifecycle (OnBuffActive, OnBuffUpdate, OnBuffDeActive).
struct MessageBuff {
    EventID eventID{};    // the buff's own request id, 103..113
    float process = 0;    // elapsed / totalTime, on updates
    float totalTime = 0;  // seconds, on updates
    float elapsed = 0;    // seconds, on updates
};

// A timed state advanced (OnFSMStateUpdate).
struct MessageFSMUpdate {
    FiniteState* state = nullptr;
    float process = 0;  // 0..1: elapsed / total, clamped; a total of 0 or less counts as 1
    float elapsed = 0;  // seconds
    float total = 0;    // seconds
    MessageFSMUpdate(FiniteState* state_, float process_, float elapsed_, float total_)
        : state(state_), process(process_), elapsed(elapsed_), total(total_) {}
};

// A bot's flee radar found or lost the user (OnFleeIn, OnFleeOut).
struct MessageFlee {
    engine::Ref<engine::GameObject> target;  // the user's gamer inside the radar
    engine::Ref<engine::GameObject> self;    // the bot that owns the radar
};

// The sniper's kill time starts (OnKillTimeActive).
struct MessageKillTime {
    int victimCount = 0;
    float totalTime = 0;  // seconds
};

// A tug-of-war power result (OnPowerSilderResult).
struct MessageTug {
    int team = 0;    // the pulling side; the power meter always sends 0
    int result = 0;  // the pull multiplier: 10, 5, 2, 1 or 0
};

// A glass-bridge jump pad (OnJump). The pad writes source before each post.
struct MessageJump {
    engine::Ref<engine::GameObject> source;
    JumpDirector jumpDirector = JumpDirector::Top;
    engine::Vector3 forward;  // the jump's world direction: Top (0,0,1), TopLeft (-0.6,0,0.8), TopRight (0.6,0,0.8)
    explicit MessageJump(JumpDirector director);
};

// Declared for round-start data; nothing creates or posts it.
struct MessageGSReady {
    int stageIndex = 0;
    int enemyTotal = 0;
};

// A ballistic arc: position after t seconds is initialVelocity*t + gravity*t*t/2.
struct JumpData {
    float gravity = 0;
    float initialVelocity = 0;
    JumpData() = default;
    JumpData(float g, float u) : gravity(g), initialVelocity(u) {}
};
struct JumpData3D {
    engine::Vector3 gravity;
    engine::Vector3 initialVelocity;
    JumpData3D() = default;
    JumpData3D(engine::Vector3 g, engine::Vector3 u) : gravity(g), initialVelocity(u) {}
};
