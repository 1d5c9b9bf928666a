#pragma once
// The ids of the event bus and the listener tables. The values are fixed: two pairs of names share a value
// (108 and 400) and the bus keys on the number, so each pair is one event.
enum class EventID : int {
    None = 0,
    OnFSMStateEnter = 1,       // payload: FiniteState* entered
    OnFSMStateUpdate = 2,      // std::shared_ptr<MessageFSMUpdate>, every frame of a timed state
    OnFSMStateExit = 3,        // FiniteState* left
    OnAnimatorTrigger = 4,     // std::shared_ptr<MessageAnimator>
    OnAttack = 5,              // std::shared_ptr<MessageAttack>
    OnDeath = 6,               // the std::shared_ptr<MessageAttack> of the killing blow
    OnInit = 7,                // engine::Component* that finished its initialisation
    OnFire = 8,                // std::shared_ptr<MessageAttack>
    OnJump = 9,                // std::shared_ptr<MessageJump>
    OnJumpDone = 10,           // int: jumps completed
    OnDeadZoneEnter = 11,      // bool: dead zone on / off
    OnDeadZone = 12,           // engine::GameObject* caught in the dead zone
    OnSafeZoneEnter = 13,      // engine::GameObject* that reached the safe zone
    OnTimeout = 14,            // none
    OnTimeUpdate = 15,         // int: whole seconds left
    OnReborn = 16,             // engine::GameObject* revived
    OnTurnStart = 17,          // int: team index
    OnTurnEnd = 18,            // int: team index
    OnTurnProcess = 19,        // float: part of the turn still to run, 1 down to 0
    OnTurnFinish = 20,         // none
    OnPowerSilderResult = 21,  // std::shared_ptr<MessageTug>
    OnPowerSilderActive = 22,  // none
    OnFall = 23,               // engine::Component* of the falling gamer
    OnAttackInRange = 24,      // std::shared_ptr<MessageAttackRange>
    OnAttackOutRange = 25,     // std::shared_ptr<MessageAttackRange>
    OnFleeIn = 26,             // std::shared_ptr<MessageFlee>
    OnFleeOut = 27,            // std::shared_ptr<MessageFlee>
    OnGoLeft = 28,             // none
    OnGoRight = 29,            // none
    OnStop = 30,               // none
    OnBulletRecycle = 31,      // engine::GameObject* of the projectile
    OnTugPull = 50,
    OnBuffActive = 100,    // std::shared_ptr<MessageBuff>, eventID only
    OnBuffUpdate = 101,    // std::shared_ptr<MessageBuff>, all fields
    OnBuffDeActive = 102,  // std::shared_ptr<MessageBuff>, eventID only
    OnUISpeedBuff = 103,   // 103..113: EventID, the posted id itself
    OnUIInviBuff = 104,
    OnUIShieldBuff = 105,
    OnUITimeBuff = 106,
    OnUIHelpBuff = 107,
    OnUIChangeBuff = 108,
    OnUIGuileBuff = 108,
    OnUITugReduceBuff = 109,
    OnUITugIncreaseBuff = 110,
    OnUITugX2ForceBuff = 111,
    OnUIKillGunBuff = 112,
    OnUIKillThrowBuff = 113,
    OnItemPickUp = 200,
    OnChoiceResult = 300,      // none
    OnSniperTarget = 400,      // std::shared_ptr<MessageAttack> naming the gamer to be shot
    OnKillTimeActive = 401,    // std::shared_ptr<MessageKillTime>
    OnKillTimeDeActive = 402,  // none
    OnKillTimeUpdate = 403,    // float: seconds elapsed in the kill time
    OnSpamMoney = 400,
    OnGameReady = 900,  // int: -1, then 3, 2, 1, 0
};

// The listener table of a registration; a post visits them in this order.
enum class DispatcherType : int { Early = 0, Normal = 1, Late = 2 };
