#pragma once
// The humanoid rig: bones as child transforms, every rest rotation the identity (local +Y up, +Z forward,
// +X to the character's right), so clip angles read the same on every bone:
//   X+  bends forward (spine, head) / swings a limb backward   X-  swings an arm or leg forward
//   Z+  raises the right arm sideways, Z- the left one          Y+  turns to the right
//
//   Hips ─ Spine ─ Chest ─ Neck ─ Head
//     │              ├─ LeftUpperArm ─ LeftLowerArm ─ LeftHand
//     │              └─ RightUpperArm ─ RightLowerArm ─ RightHand ─ WeaponMount
//     ├─ LeftUpperLeg ─ LeftLowerLeg ─ LeftFoot
//     └─ RightUpperLeg ─ RightLowerLeg ─ RightFoot
#include <array>
#include <string>

#include "engine/core/GameObject.h"

namespace engine {

// clang-format off
enum class HumanBone : int {
    Hips, Spine, Chest, Neck, Head,
    LeftUpperArm, LeftLowerArm, LeftHand,
    RightUpperArm, RightLowerArm, RightHand,
    LeftUpperLeg, LeftLowerLeg, LeftFoot,
    RightUpperLeg, RightLowerLeg, RightFoot,
    Count
};
// clang-format on
constexpr int kHumanBoneCount = (int)HumanBone::Count;
constexpr int BoneIndex(HumanBone b) { return (int)b; }
const char* HumanBoneName(HumanBone b);
// The bone on the other side (the same bone for the middle line).
HumanBone MirrorBone(HumanBone b);

// Lengths in metres; the defaults give the toy look (1.7 m, a big head on a short body).
struct HumanoidProportions {
    float hipsHeight = 0.84f;
    float spine = 0.12f;           // hips to spine
    float chest = 0.18f;           // spine to chest
    float neck = 0.27f;            // chest to neck (the chest block is tall)
    float head = 0.08f;            // neck to the head's pivot
    float shoulderWidth = 0.22f;   // half, chest centre to the shoulder
    float shoulderHeight = 0.21f;  // above the chest
    float upperArm = 0.25f;
    float lowerArm = 0.23f;
    float hipWidth = 0.1f;  // half
    float upperLeg = 0.38f;
    float lowerLeg = 0.37f;
    float scale = 1.0f;  // uniform, for taller figures (the doll, guards)
};

struct HumanoidSkeleton {
    std::array<Transform*, kHumanBoneCount> bones{};
    Transform* weaponMount = nullptr;  // child of the right hand, +Z along the held weapon
    Transform* operator[](HumanBone b) const { return bones[(int)b]; }
};

// Builds the bones under `root` and a Rig on it bound to them (bone index = HumanBone).
HumanoidSkeleton BuildHumanoidSkeleton(GameObject* root, const HumanoidProportions& p = {});

}  // namespace engine
