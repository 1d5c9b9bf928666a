#pragma once
// CandyCase: one closed candy tin. During Ready a finger down casts a ray from the main camera (1000 m, on
// `groundLayer`, triggers included); when its first hit is this tin's lid the tin is chosen: IsSelect turns true
// (raising OnSelectChanged with the tin's transform, which runs the round set-up's choice at once) and the lid and
// the tin's body are hidden.
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/math/Math.h"

namespace engine {
struct Finger;
}

class CandyCase : public engine::Behaviour {
public:
    using OnSelectDelegate = engine::Delegate<void(engine::Transform*)>;

    // ---- editor-set ----
    engine::Ref<engine::GameObject> coverObject;  // the lid, the tap target
    engine::Ref<engine::GameObject> caseObject;   // the tin's body
    int groundLayer = ~0;                         // layer mask of the tap ray

    // ---- state ----
    engine::Vector3 localPos;  // the tin's world position at creation
    engine::Event<engine::Transform*> OnSelectChanged;

    bool IsSelect() const { return isSelect_; }
    // A change to true raises OnSelectChanged with the tin's transform; the same value, or false, raises nothing.
    void SetIsSelect(bool value);
    // What a tap on the lid does: chosen, lid and body hidden.
    void Select();
    // Back at localPos, lid and body shown, not chosen (raises nothing).
    void ResetPos();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnFingerDown(engine::Finger* finger);
    bool isSelect_ = false;
};
