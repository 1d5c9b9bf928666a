#pragma once
// RagdollController: switches a character model between animation and ragdoll physics. On an OnDeath naming
// its gamer (chaGo) the bones go to physics and one bone is thrown away from the attacker (or towards the
// victim's back without one); on an OnReborn naming the gamer, and when deactivated, the animator takes the
// bones back (bones kinematic without gravity, bone colliders and joint collisions off).
#include <any>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "foundation/Messages.h"

class RagdollController : public engine::Behaviour {
public:
    int forceIdleType = 0;                              // above 0: the idle pose forced on the animator at creation
    float force = 20.0f;                                // strength of the death push
    engine::Ref<engine::Transform> characterTransform;  // the gamer wearing the model (Init)
    engine::Ref<engine::Animator> anim;
    std::vector<engine::Ref<engine::Rigidbody>> rigids;  // the bones
    std::vector<engine::Ref<engine::Collider>> cols;
    std::vector<engine::Ref<engine::CharacterJoint>> joints;
    std::vector<int> rigidIndexs{0, 5, 8};  // pushable bones, as ordinals among the non-empty rigids
    engine::Ref<engine::GameObject> chaGo;  // the gamer's object, the victim named in death messages

    void Init(engine::Transform* chaTf);
    void OnDeathHandle(const std::any& obj);   // std::shared_ptr<MessageAttack>
    void OnRebornHandle(const std::any& obj);  // engine::GameObject*
    void Death(const std::shared_ptr<MessageAttack>& msg);
    void Death(engine::Transform* attacker);
    void DoRagdoll(bool active, engine::Vector3 forward = engine::Vector3::zero(), bool exploision = false);
    void OnRecycleHandle();
    bool IsRagdoll() const { return ragdoll_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Push(engine::Transform* attacker);
    bool ragdoll_ = false;
};
