#pragma once
// UIParticleRenderer: draws the particles of a ParticleSystem in the UI pass instead of through the cameras, so
// effects can fly over the screens (coins flying to a counter).
//
// The system's world space is read as canvas units (x, y; z is ignored): keep its object out of any 3D hierarchy
// and place it in canvas units. A particle's size is in canvas units too. While this graphic is enabled the
// cameras skip the system; it keeps simulating as before. Put the graphic on a rectangle that covers the canvas
// (any placement works: particles are mapped into its local space).
#include <memory>

#include "engine/render/ParticleSystem.h"
#include "engine/ui/Graphic.h"

namespace engine {

class UIParticleRenderer : public Graphic {
public:
    // The system to draw; set it before the graphic is enabled, or call SetSystem.
    Ref<ParticleSystem> system;
    std::shared_ptr<Sprite> sprite;  // the particle's picture; null: a white square

    void SetSystem(ParticleSystem* ps);

    const UITexture* mainTexture() const override { return sprite ? sprite->texture.get() : nullptr; }
    void OnPopulateMesh(VertexHelper& vh) override;
    // Live particles move every frame; one more rebuild clears the last of them.
    bool NeedsRebuild() const override;

    void OnEnable() override;
    void OnDisable() override;

private:
    bool drewParticles_ = false;
};

}  // namespace engine
