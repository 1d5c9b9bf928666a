#pragma once
// BreakObj: one pre-cut shard of a breakable pane. At rest it is hidden, kinematic and without gravity at the pose
// it had when it was made. AddExplosionForce throws it (a routine of one frame): dynamic, gravity as told, the
// given mass, an explosion push from a point (its own place for the zero vector), marked breaking. Reset brings it
// back to rest, gliding there over 0.5 to 2 times the given time (at once for 0), shown or hidden as told.
// Without a rigid body both do nothing.
#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"
#include "engine/physics/Rigidbody.h"

class BreakObj : public engine::Behaviour {
public:
    engine::Ref<engine::Rigidbody> rigid;  // editor-set, else the shard's own body
    bool isBreaking = false;               // thrown and not reset since
    engine::Vector3 defaultLocalPosition;  // the rest pose
    engine::Vector3 defaultLocalRotation;  // Euler angles, degrees
    float tumble = 0;                      // spin given with the push, up to this many rad/s per axis (0: none)

    engine::Routine AddExplosionForce(engine::Vector3 positionForce, float explosionForce, float explosionRadius,
                                      float rigidbodyMass, bool useGravity);
    void Reset(bool active, float timeAnimation);

protected:
    void Awake() override;

private:
    void RecordRestPose();
    bool restRecorded_ = false;
};
