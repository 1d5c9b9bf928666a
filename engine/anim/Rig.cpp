/*
 * Poses a set of bones relative to the local pose they had when bound. ApplyPose puts offsets on
 * top of that rest pose and CapturePose takes the same offsets back out. bones_ and rest_ are
 * filled together and share one index, which is also the bit number in the pose masks.
 */
#include "engine/anim/Rig.h"

#include "engine/core/Prefab.h"

namespace engine {

void Rig::SetBones(const std::vector<Transform*>& bones) {
    bones_.clear();
    rest_.clear();
    for (size_t i = 0; i < bones.size() && i < (size_t)kMaxBones; ++i) {
        bones_.emplace_back(bones[i]);
        BonePose r;
        if (bones[i]) {
            r.rotation = bones[i]->localRotation();
            r.position = bones[i]->localPosition();
        }
        // An absent bone still gets a default entry, so later indexes stay aligned with bones_.
        rest_.push_back(r);
    }
}

Transform* Rig::bone(int index) const {
    return index >= 0 && index < (int)bones_.size() ? bones_[index].get() : nullptr;
}

void Rig::ApplyPose(const Pose& pose, uint32_t mask) {
    int n = (int)bones_.size();
    for (int i = 0; i < n; ++i) {
        if (!(mask & (1u << i))) continue;
        Transform* t = bones_[i].get();
        if (!t) continue;
        const BonePose& p = pose.bones[i];
        bool keyed = pose.mask & (1u << i);
        // The offset multiplies on the right, which CapturePose undoes with Inverse(rest) * local;
        // change both together. A selected bone the pose does not key returns to rest.
        Quaternion r = keyed ? rest_[i].rotation * p.rotation : rest_[i].rotation;
        Vector3 pos = keyed ? rest_[i].position + p.position : rest_[i].position;
        t->SetLocalRotation(r);
        t->SetLocalPosition(pos);
    }
}

void Rig::ResetToRest() {
    Pose p;
    p.mask = 0;
    ApplyPose(p, ~0u);
}

void Rig::CapturePose(Pose& out) const {
    out.mask = 0;
    for (int i = 0; i < (int)bones_.size(); ++i) {
        Transform* t = bones_[i].get();
        if (!t) continue;
        out.bones[i].rotation = Quaternion::Inverse(rest_[i].rotation) * t->localRotation();
        out.bones[i].position = t->localPosition() - rest_[i].position;
        out.mask |= 1u << i;
    }
}

Component* Rig::EngineClone() const {
    auto* r = new Rig();
    r->bones_ = bones_;
    r->rest_ = rest_;
    return r;
}

void Rig::RemapRefs(const CloneMap& map) {
    for (auto& b : bones_) map.Remap(b);
}

}  // namespace engine
