#pragma once
// CutDetector: one segment of a candy's outline (or of its inner shape, tagged "InPiece"). The needle (a collider
// tagged "Player") entering its trigger during Play raises OnCuted once and switches the segment off: trigger and
// hint off, and a segment with a body drops. A reset glides its visible root back to the rest pose stored when it
// first became active and arms it again. The guile buff (OnUIGuileBuff) shows every hint again, cut or not.
#include <any>

#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

class CutDetector : public engine::Behaviour {
public:
    using OnCutDelegate = engine::Delegate<void()>;

    // ---- editor-set ----
    float explosionForce = 1.0f;                      // the burst of Explosion
    float explosionRadius = 1.0f;                     // metres
    engine::Ref<engine::Collider> collisionCollider;  // optional: solid only while the physics is on
    engine::Ref<engine::Collider> detectCollider;     // optional: the trigger the needle enters
    engine::Ref<engine::Transform> rootTransfrom;     // what a reset puts back (this object without one)
    engine::Ref<engine::GameObject> hintObject;       // optional: the guide line over an uncut segment
    engine::Ref<engine::Rigidbody> _rigidbody;        // optional: present on segments that drop

    // ---- state ----
    engine::Vector3 localPos;  // rest pose of rootTransfrom (local)
    engine::Quaternion localRotation = engine::Quaternion::identity();
    engine::Event<> OnCuted;
    bool isExplosion = false;  // the burst was applied since the last reset

    // Trigger on or off, hint shown or hidden, and the physics the other way round.
    void SetActive(bool active);
    // Without a body nothing; else the solid collider on as b, kinematic unless b, gravity as b.
    void ActivePhysic(bool b);
    // Physics off; at once (0) or gliding over timeAnimation seconds back to the rest pose, then armed.
    void ResetDetect(float timeAnimation);
    // Once per reset: an explosion force from the segment's own position. The point is not used.
    void Explosion(engine::Vector3 point);
    // Armed: the trigger is on.
    bool IsArmed() const { return detectCollider && detectCollider->enabled(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnTriggerEnter(engine::Collider* other) override;

private:
    void OnGuileBuffHandle(const std::any& obj);
    void Arm();
    bool listening_ = false;
};
