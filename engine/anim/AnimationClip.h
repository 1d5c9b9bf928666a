#pragma once
// AnimationClip: bone poses keyed over time, evaluated with smooth (Catmull-Rom) interpolation, and
// animation events at clip times. Clips are made in code (see HumanoidClips.h) and shared by every animator.
//
// A pose is relative to the rig's rest pose: a bone rotation is applied after the rest rotation, a position
// is added to the rest position. Bones a clip never keys stay at rest (and are left to lower layers by an
// override layer).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {

// Argument of an animation event; handlers read the field they expect.
struct AnimationEvent {
    std::string functionName;  // the named operation to call on the animator's object
    float time = 0;            // seconds into the clip
    int intParameter = 0;
    float floatParameter = 0;
    std::string stringParameter;
};

// One evaluated bone: rotation and position offset from rest.
struct BonePose {
    Quaternion rotation = Quaternion::identity();
    Vector3 position;
};

// Every bone of a rig (at most kMaxBones) with the set of bones that are keyed.
constexpr int kMaxBones = 32;
struct Pose {
    BonePose bones[kMaxBones];
    uint32_t mask = 0;  // bit b set: bone b is keyed
    void Clear() {
        for (auto& b : bones) b = BonePose{};
        mask = 0;
    }
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop);

    std::string name;
    float length() const { return length_; }  // seconds, > 0
    bool isLooping() const { return loop_; }
    uint32_t boneMask() const { return mask_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

    // ---- authoring (before the clip is shared) ----
    // Rotation of `bone` at `time` seconds, as Euler degrees relative to rest.
    AnimationClip& Rotate(int bone, float time, Vector3 eulerDegrees);
    // Position offset of `bone` at `time` seconds (metres, in the parent's space).
    AnimationClip& Move(int bone, float time, Vector3 offset);
    AnimationClip& AddEvent(float time, std::string functionName, int intParameter = 0);
    AnimationClip& AddEvent(const AnimationEvent& e);

    // ---- evaluation ----
    // Writes the bones this clip keys into `out` at clip time `seconds` (wrapped when looping, held at the
    // ends otherwise) and adds them to out.mask.
    void Sample(float seconds, Pose& out) const;

private:
    struct RotTrack {
        int bone;
        std::vector<float> times;
        std::vector<Quaternion> keys;
    };
    struct PosTrack {
        int bone;
        std::vector<float> times;
        std::vector<Vector3> keys;
    };
    RotTrack& Rot(int bone);
    PosTrack& Pos(int bone);

    float length_;
    bool loop_;
    uint32_t mask_ = 0;
    std::vector<RotTrack> rot_;
    std::vector<PosTrack> pos_;
    std::vector<AnimationEvent> events_;  // sorted by time
};

using ClipRef = std::shared_ptr<const AnimationClip>;

}  // namespace engine
