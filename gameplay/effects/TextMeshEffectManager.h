#pragma once
// TextMeshEffectManager: a pooled floating 3D text for scene bindings: DoAnimation types the text in while it
// rises by moveYOffset over timeAnimation, then recycles it.
// EffectManager: a marker component without fields or behaviour.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/TextMesh.h"

class TextMeshEffectManager : public engine::Behaviour {
public:
    engine::Ref<engine::TextMesh> textMesh;  // the template
    float moveYOffset = 1.0f;
    float timeAnimation = 0.25f;
    int initialPoolSize = 10;

    void DoAnimation(const std::string& text, engine::Color color, engine::Vector3 startPos);
    void DoAnimation(const std::string& text, engine::Color color, engine::Vector3 startPos, float moveYOffset,
                     float timeAnimation);

protected:
    void Start() override;
};

class EffectManager : public engine::Behaviour {};
