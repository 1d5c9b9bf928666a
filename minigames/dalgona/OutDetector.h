#pragma once
// OutDetector: one outer piece of a candy. It owns the cut segments among its descendants; when every one of them
// has been cut (or the help buff frees it) it is completed: its body drops and OnCompleted is raised, once until a
// reset. A reset glides it back to the rest pose stored when it first became active and re-arms its segments.
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"
#include "engine/physics/Rigidbody.h"

class CutDetector;

class OutDetector : public engine::Behaviour {
public:
    using OnCompletedDelegate = engine::Delegate<void()>;

    // ---- editor-set ----
    float explosionForce = 1.0f;                // the burst on a collision with the needle or the inner shape
    float explosionRadius = 1.0f;               // metres
    engine::Ref<engine::Rigidbody> _rigidbody;  // required

    // ---- state ----
    int detectCount = 0;                         // cuts since the last reset
    std::vector<engine::Ref<CutDetector>> list;  // the piece's segments, collected at Init
    bool isCompleted = false;                    // fallen off (cut through or freed)
    bool isExplosion = false;
    engine::Vector3 localPos;
    engine::Quaternion localRotation = engine::Quaternion::identity();
    engine::Event<> OnCompleted;

    void Init();
    void UpdateDetectors();
    void OnCuted();
    // Frees the piece at once, whatever has been cut.
    void SetComplete();
    // Kinematic unless b, gravity as b.
    void ActivePhysic(bool b);
    // Physics off, every segment armed and gliding back over its own 0.25..1 s, the piece back to its rest pose
    // over timeAnimation seconds (at once for 0), the count to 0. isCompleted stays.
    void ResetDetect(float timeAnimation);

protected:
    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    void Complete();
};
