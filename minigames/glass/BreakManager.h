#pragma once
// BreakManager: a breakable object's intact model and its pre-cut shards. Enabling it shows the intact model and
// puts every shard back at rest, hidden. Break hides the intact model and throws the shards one per frame, each
// from a point a little off the object's place (extraPosForce times 1 to 1.1); `autoHide` seconds later (none
// for 0 or less) they are hidden again one per frame. A break of a broken object does nothing until a Reset,
// which abandons an unfinished break, shows the intact model and rests every shard (gliding over timeAnimation).
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector.h"
#include "minigames/glass/BreakObj.h"

class BreakManager : public engine::Behaviour {
public:
    engine::Vector3 extraPosForce{0, -0.25f, -0.1f};  // explosion point from the object's place
    float rigidbodyMass = 0.01f;                      // kg given to every thrown shard
    engine::Ref<engine::GameObject> breakFake;        // the intact model (optional)
    std::vector<engine::Ref<BreakObj>> breakObjs;     // editor-set, else every shard among the active children

    void Break(float autoHide, float explosionForce, float explosionRadius, bool useGravity);
    void Reset(bool active, float timeAnimation);

protected:
    void Awake() override;
    void OnEnable() override;

private:
    engine::Routine DOBreak(float autoHide, float explosionForce, float explosionRadius, float rigidbodyMass,
                            bool useGravity);
};
