#pragma once
// Ragdoll: rigid bodies, colliders and character joints on the bones of a humanoid rig.
// Animated (the usual state): bodies kinematic, following the animated pose; colliders off; no gravity.
// Ragdoll: the animator off; bodies dynamic from the pose they had, held together by the joints.
#include <vector>

#include "engine/anim/HumanoidRig.h"
#include "engine/core/Component.h"

namespace engine {

class Animator;
class Rigidbody;
class Collider;
class CharacterJoint;

class Ragdoll final : public Component {
public:
    // Bodies in a fixed order: 0 Hips, 1 LeftUpperLeg, 2 LeftLowerLeg, 3 RightUpperLeg, 4 RightLowerLeg,
    // 5 LeftUpperArm, 6 LeftLowerArm, 7 RightUpperArm, 8 RightLowerArm, 9 Spine (the torso), 10 Head.
    std::vector<Ref<Rigidbody>> rigids;
    std::vector<Ref<Collider>> cols;          // one per body, same order
    std::vector<Ref<CharacterJoint>> joints;  // every body but the hips, to its parent body
    Ref<Animator> animator;                   // switched off while the ragdoll is active

    // true: hand the bones to physics; false: back to animation (bodies kinematic, colliders off).
    // Velocities are zeroed both ways.
    void SetActive(bool active);
    bool active() const { return active_; }

    Component* EngineClone() const override;
    void RemapRefs(const CloneMap& map) override;

private:
    bool active_ = false;
};

// Adds the bodies, colliders and joints to the bones of `skeleton` (built with `proportions`) and a
// Ragdoll on `model` bound to them and to the model's Animator; starts animated. `mass` in kg, whole body.
Ragdoll* BuildHumanoidRagdoll(GameObject* model, const HumanoidSkeleton& skeleton,
                              const HumanoidProportions& proportions = {}, float mass = 60.0f);

}  // namespace engine
