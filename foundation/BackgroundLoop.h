#pragma once
// BackgroundLoop: scrolls the main texture of the object's shared material with game time, so every object
// sharing that material scrolls with it; puts the offset found at creation back when deactivated.
#include "engine/core/Behaviour.h"
#include "engine/render/Renderer.h"

class BackgroundLoop : public engine::Behaviour {
public:
    float scrollXSpeed = 0;  // texture units per second of game time; only positive speeds scroll
    float scrollYSpeed = 0.1f;
    engine::MeshRenderer* meshRenderer = nullptr;  // the object's, taken at creation
    engine::Vector2 organicOffset;                 // the main texture offset found at creation
    engine::Vector2 offset;                        // the offset last written

    engine::Vector2 Offset() const { return offset; }
    // A value within 1e-5 of the current one changes nothing.
    void SetOffset(engine::Vector2 value);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Material* SharedMaterial() const;
};
