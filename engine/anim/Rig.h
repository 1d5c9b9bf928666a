#pragma once
// Rig: the bones an Animator poses, by index (the bone numbers the clips use), with their rest pose.
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace engine {

class Rig final : public Component {
public:
    // Binds `bones` (index = bone number, null for a bone the model lacks) and takes their current local
    // pose as the rest pose.
    void SetBones(const std::vector<Transform*>& bones);
    int boneCount() const { return (int)bones_.size(); }
    Transform* bone(int index) const;  // null when out of range, absent or destroyed
    Vector3 restPosition(int index) const { return rest_[index].position; }
    Quaternion restRotation(int index) const { return rest_[index].rotation; }

    // Sets the bones in `mask` to rest pose combined with `pose` (the others are not touched).
    void ApplyPose(const Pose& pose, uint32_t mask);
    void ResetToRest();
    // The current local pose of every bone as offsets from rest (what a ragdoll hands back, for example).
    void CapturePose(Pose& out) const;

    Component* EngineClone() const override;
    void RemapRefs(const CloneMap& map) override;

private:
    std::vector<Ref<Transform>> bones_;
    std::vector<BonePose> rest_;  // local rotation and position at bind time
};

}  // namespace engine
