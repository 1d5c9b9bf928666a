#pragma once
// The procedural clips and the animator controllers of the characters, the guard, the doll and the needle.
//
// Clip table (seconds; "loop" clips repeat; marks are normalised times the game can use as trigger points,
// events call the named operation on the animator's object):
//
// | state / clip            | length | loop | marks and events                                         |
// |-------------------------|--------|------|----------------------------------------------------------|
// | Idle 0..7 ("IdleRand")  | 2.4    | yes  | breathing, look around, arms crossed, hands on hips,     |
// |                         |        |      | bounce, stretch, weight shift, scratch head              |
// | Freeze 1..18 ("IdleType")| 1.2   | yes  | red-light poses held with a tremble; 0 uses "IdleRand"   |
// | Sit ("IdleType" 19)     | 2.4    | yes  | seated at a low table (hips 0.4 m down), head bowed      |
// | Walk                    | 0.9    | yes  | Locomotion blend at Speed 0.35                           |
// | Run                     | 0.6    | yes  | Locomotion blend at Speed 1                              |
// | Victory 0..6            | 0.5-1.6| yes  | fist pump, jumping jacks, spin, clap, wave, disco, robot |
// | JumpPrepare             | 0.35   | no   | crouch; its end starts Jump                              |
// | Jump                    | 0.40   | no   | take-off at 0.1 s                                        |
// | JumpDown                | 0.60   | yes  | while "IsJumpDown", until "IsGrounded"                   |
// | JumpLanding             | 0.30   | no   | impact at 0; back to Locomotion at its end               |
// | Fall                    | 0.80   | yes  | flailing; leaves on "Idle" once "isFalling" is false     |
// | PullIdle (LeftRight)    | 1.60   | yes  | rope held, leaning back; "AutoPull" switches to PullAuto |
// | Pull (LeftRight)        | 1.10   | no   | one heave, strongest at 0.4 s                            |
// | PullAuto (LeftRight)    | 0.90   | yes  | repeated heaves                                          |
// | Gun layer Attack        | 0.45   | no   | shot at 0.08 s (mark 0.18), event "AttackHit"            |
// | Melee layer Attack      | 0.60   | no   | hit at 0.30 s (mark 0.5), event "AttackHit"              |
// | Throw layer Attack      | 0.70   | no   | release at 0.35 s (mark 0.5), event "AttackHit"          |
// | Guard Idle / Aim        | 2.4/1.6| yes  |                                                          |
// | Guard Fire              | 0.70   | no   | raise 0-0.25 s, shot event "Ins_OnGunFire" at 0.30 s     |
// | Doll Idle / Sing / Watch| 3/1.5/2| yes  | the head is never keyed: the round turns it              |
// | Doll Turn               | 1.00   | no   | a twist of the body while the head goes round            |
// | Needle Up               | 1.20   | yes  |                                                          |
// | Needle Down             | 0.25   | no   | event "OnDown" (int 3) at 0.15 s; then Press             |
// | Needle Press (Warning)  | 0.30   | yes  | blend of steady and shaking on "Warning" 0..1            |
//
// Character controller: parameters are the game's ("Speed", "Idle", "IdleType", "IdleRand", "Jump",
// "JumpForce", "IsJumpDown", "IsGrounded", "isFalling", "Fall", "Victory", "VictoryType", "PullIdle", "Pull",
// "AutoPull", "LeftRight", "WeaponMelee", "WeaponGun", "WeaponThrow", "Attack"); layers 0 Base, 1 Gun,
// 2 Melee, 3 Throw (weapon layers start at weight 0 and key only the upper body).
#include <memory>
#include <string_view>

#include "engine/anim/AnimatorController.h"

namespace engine {

struct HumanoidClipTimes {
    static constexpr float Idle = 2.4f;
    static constexpr float Freeze = 1.2f;
    static constexpr float Walk = 0.9f;
    static constexpr float Run = 0.6f;
    static constexpr float JumpPrepare = 0.35f;
    static constexpr float Jump = 0.4f;
    static constexpr float JumpTakeOff = 0.1f;
    static constexpr float JumpDown = 0.6f;
    static constexpr float JumpLanding = 0.3f;
    static constexpr float Fall = 0.8f;
    static constexpr float PullIdle = 1.6f;
    static constexpr float Pull = 1.1f;
    static constexpr float PullAuto = 0.9f;
    static constexpr float GunAttack = 0.45f, GunShot = 0.08f;
    static constexpr float MeleeAttack = 0.6f, MeleeHit = 0.3f;
    static constexpr float ThrowAttack = 0.7f, ThrowRelease = 0.35f;
    static constexpr float GuardFire = 0.7f, GuardShot = 0.3f;
    static constexpr float DollTurn = 1.0f;
    static constexpr float NeedleDown = 0.25f, NeedleHit = 0.15f;
    static constexpr int IdleVariants = 8;   // "IdleRand" 0..7
    static constexpr int FreezePoses = 18;   // "IdleType" 1..18
    static constexpr int SitPose = 19;       // "IdleType" of the seated pose
    static constexpr int VictoryDances = 7;  // "VictoryType" 0..6
};

// Layer numbers of the character controller.
struct HumanoidLayers {
    static constexpr int Base = 0, Gun = 1, Melee = 2, Throw = 3;
};

// Built once and shared. Game code may attach state behaviours to these controllers before the first model
// is made (each animator instantiates its behaviours when it binds).
std::shared_ptr<AnimatorController> CharacterAnimatorController();
std::shared_ptr<AnimatorController> GuardAnimatorController();
std::shared_ptr<AnimatorController> DollAnimatorController();
std::shared_ptr<AnimatorController> NeedleAnimatorController();  // one bone: 0, the needle

// A clip by name as the table writes it ("Run", "Idle3", "Freeze12", "Victory2", "GunAttack", "GuardFire"...),
// null when unknown. For demos and tests.
ClipRef HumanoidClip(std::string_view name);

}  // namespace engine
