/*
 * Turns body proportions into a tree of bone GameObjects and registers them with a Rig, so that
 * animation can address a bone by number. BuildHumanoidSkeleton creates parents before children,
 * since a new bone needs its parent's Transform. The HumanBone value is the shared key: it indexes
 * the name table, the skeleton's array and the list given to the Rig.
 */
#include "engine/anim/HumanoidRig.h"

#include <vector>

#include "engine/anim/Rig.h"

namespace engine {

namespace {
// Indexed by HumanBone, so the order must follow the enum exactly.
constexpr const char* kNames[kHumanBoneCount] = {
    "Hips",         "Spine",    "Chest",         "Neck",          "Head",      "LeftUpperArm",
    "LeftLowerArm", "LeftHand", "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg",
    "LeftLowerLeg", "LeftFoot", "RightUpperLeg", "RightLowerLeg", "RightFoot"};
}

const char* HumanBoneName(HumanBone b) { return b < HumanBone::Count ? kNames[(int)b] : "?"; }

// Applying this twice gives back the starting bone, so a new left/right pair needs both cases.
HumanBone MirrorBone(HumanBone b) {
    switch (b) {
        case HumanBone::LeftUpperArm:
            return HumanBone::RightUpperArm;
        case HumanBone::LeftLowerArm:
            return HumanBone::RightLowerArm;
        case HumanBone::LeftHand:
            return HumanBone::RightHand;
        case HumanBone::RightUpperArm:
            return HumanBone::LeftUpperArm;
        case HumanBone::RightLowerArm:
            return HumanBone::LeftLowerArm;
        case HumanBone::RightHand:
            return HumanBone::LeftHand;
        case HumanBone::LeftUpperLeg:
            return HumanBone::RightUpperLeg;
        case HumanBone::LeftLowerLeg:
            return HumanBone::RightLowerLeg;
        case HumanBone::LeftFoot:
            return HumanBone::RightFoot;
        case HumanBone::RightUpperLeg:
            return HumanBone::LeftUpperLeg;
        case HumanBone::RightLowerLeg:
            return HumanBone::LeftLowerLeg;
        case HumanBone::RightFoot:
            return HumanBone::LeftFoot;
        default:
            return b;
    }
}

HumanoidSkeleton BuildHumanoidSkeleton(GameObject* root, const HumanoidProportions& p) {
    HumanoidSkeleton s;
    float k = p.scale;
    // Scale goes into the local offsets here, so callers pass unscaled metres.
    auto make = [&](HumanBone b, Transform* parent, Vector3 at) {
        GameObject* go = GameObject::Create(kNames[(int)b], parent);
        go->transform->SetLocalPosition(at * k);
        s.bones[(int)b] = go->transform;
        return go->transform;
    };
    using B = HumanBone;
    Transform* hips = make(B::Hips, root->transform, {0, p.hipsHeight, 0});
    Transform* spine = make(B::Spine, hips, {0, p.spine, 0});
    Transform* chest = make(B::Chest, spine, {0, p.chest, 0});
    Transform* neck = make(B::Neck, chest, {0, p.neck, 0});
    make(B::Head, neck, {0, p.head, 0});
    for (int side = 0; side < 2; ++side) {
        float x = side == 0 ? -p.shoulderWidth : p.shoulderWidth;
        Transform* upper = make(side == 0 ? B::LeftUpperArm : B::RightUpperArm, chest, {x, p.shoulderHeight, 0});
        Transform* lower = make(side == 0 ? B::LeftLowerArm : B::RightLowerArm, upper, {0, -p.upperArm, 0});
        make(side == 0 ? B::LeftHand : B::RightHand, lower, {0, -p.lowerArm, 0});
        float lx = side == 0 ? -p.hipWidth : p.hipWidth;
        // With the defaults the foot pivot ends 0.84 - 0.05 - 0.38 - 0.37 = 0.04 m above the root,
        // so a change of leg length needs a matching hipsHeight.
        Transform* thigh = make(side == 0 ? B::LeftUpperLeg : B::RightUpperLeg, hips, {lx, -0.05f, 0});
        Transform* shin = make(side == 0 ? B::LeftLowerLeg : B::RightLowerLeg, thigh, {0, -p.upperLeg, 0});
        make(side == 0 ? B::LeftFoot : B::RightFoot, shin, {0, -p.lowerLeg, 0});
    }
    // The mount has no HumanBone value, so it stays out of the Rig's list and just follows the
    // right hand.
    GameObject* mount = GameObject::Create("WeaponMount", s[B::RightHand]);
    mount->transform->SetLocalPosition(Vector3{0, -0.07f, 0.02f} * k);
    s.weaponMount = mount->transform;
    std::vector<Transform*> bones(s.bones.begin(), s.bones.end());
    // A Rig already on the root is kept and rebound to the new bones.
    Rig* rig = root->GetComponent<Rig>();
    if (!rig) rig = root->AddComponent<Rig>();
    rig->SetBones(bones);
    return s;
}

}  // namespace engine
