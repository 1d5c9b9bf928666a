#pragma once
// RCPlaneController: one tile of the right-choice field. Two separate looks, both set by the referee:
//  Caculate(type)  what the tile shows: its material (normal, correct or wrong) and the safe marker (Correct only).
//  Active(type)    what the tile does: its deadly area is live only while armed as Wrong.
// The tile's position (its transform's) is where the gamers aim and where its stop zone sits.
#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"

namespace engine {
class Renderer;
}

enum class RCPlaneType { Normal = 0, Correct = 1, Wrong = 2 };

class RCPlaneController : public engine::Behaviour {
public:
    using RCPlaneType = ::RCPlaneType;

    // ---- editor-set ----
    engine::Ref<engine::Renderer> mesh;  // the tile's face
    engine::MaterialPtr matNormal, matCorrect, matWrong;
    engine::Ref<engine::GameObject> deadGo;  // the deadly area, shown only while armed as Wrong
    engine::Ref<engine::GameObject> safeGo;  // the safe marker, shown only while revealed as Correct

    // The last type given by Caculate or Active.
    RCPlaneType planeType() const { return planeType_; }

    void Caculate(RCPlaneType type);
    void Active(RCPlaneType type);
    void Reset();  // Caculate(Normal), then Active(Normal)

private:
    RCPlaneType planeType_ = RCPlaneType::Normal;
};
