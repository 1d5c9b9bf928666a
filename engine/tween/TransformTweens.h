#pragma once
// Transform shortcuts: each returns a Tween whose target is the transform, so Tweens::Kill(transform) stops it
// and destroying the transform's object ends it silently. Durations in seconds, angles in degrees.
// A null transform logs an error and answers an empty handle (every call on it does nothing).
//
// Sections: moves - rotations - scale - punches and shakes - jumps, look-at and paths.
#include <vector>

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace engine {

enum class RotateMode {
    Fast,           // each Euler angle the shortest way (350 -> 10 turns +20), never a full turn
    FastBeyond360,  // Euler angles as given: 0 -> 720 turns twice
    WorldAxisAdd,   // adds the given Euler rotation about the world axes (any amount)
    LocalAxisAdd,   // adds the given Euler rotation about the object's own axes (any amount)
};

enum class PathType {
    Linear,      // straight segments at constant speed
    CatmullRom,  // a smooth curve through every waypoint
};

// ---- moves (world and local position) ----
Tween DOMove(Transform* t, Vector3 to, float duration);
Tween DOMoveX(Transform* t, float to, float duration);
Tween DOMoveY(Transform* t, float to, float duration);
Tween DOMoveZ(Transform* t, float to, float duration);
Tween DOLocalMove(Transform* t, Vector3 to, float duration);
Tween DOLocalMoveX(Transform* t, float to, float duration);
Tween DOLocalMoveY(Transform* t, float to, float duration);
Tween DOLocalMoveZ(Transform* t, float to, float duration);

// ---- rotations ----
Tween DORotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform* t, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(Transform* t, Quaternion to, float duration);  // shortest-way slerp
Tween DOLocalRotateQuaternion(Transform* t, Quaternion to, float duration);

// ---- scale (local) ----
Tween DOScale(Transform* t, Vector3 to, float duration);
Tween DOScale(Transform* t, float uniform, float duration);
Tween DOScaleX(Transform* t, float to, float duration);
Tween DOScaleY(Transform* t, float to, float duration);
Tween DOScaleZ(Transform* t, float to, float duration);

// ---- punches and shakes (local values; they end where they started) ----
// Punch: swings towards `punch` and back, `vibrato` swings over the duration (usually 10), dying out;
// elasticity 0..1 is how far it swings past the start the other way (usually 1). Linear ease by default.
Tween DOPunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
Tween DOPunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
// Shake: random offsets up to `strength` (per axis for the vector forms), `vibrato` changes of direction per
// second (usually 10), each new direction within `randomness` degrees of the reverse of the last (0..180,
// usually 90); fadeOut shrinks the offsets to 0 by the end. Random draws come from engine::Random.
Tween DOShakePosition(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeRotation(Transform* t, float duration, float strength = 90, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true);
Tween DOShakeScale(Transform* t, float duration, float strength = 1, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);
Tween DOShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true);

// ---- jumps, look-at and paths (world position unless Local) ----
// Travels to `to` with `numJumps` hops of height `jumpPower`; the ease shapes the travel, not the hops.
Tween DOJump(Transform* t, Vector3 to, float jumpPower, int numJumps, float duration);
Tween DOLocalJump(Transform* t, Vector3 to, float jumpPower, int numJumps, float duration);
// Turns to face `towards` (a world point, read when the tween starts).
Tween DOLookAt(Transform* t, Vector3 towards, float duration, Vector3 up = Vector3::up());
// From the current position through every waypoint.
Tween DOPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear);
Tween DOLocalPath(Transform* t, std::vector<Vector3> waypoints, float duration, PathType type = PathType::Linear);

}  // namespace engine
