/*
 * Turns the live particles of a ParticleSystem into textured quads in this graphic's own mesh. The
 * drawnByCameras flag changes hands as the graphic is enabled, disabled or given another system,
 * so either the cameras or this graphic draws the particles. drewParticles_ links one mesh build
 * to the next NeedsRebuild query, which gives one more rebuild after the last particle is gone.
 */
#include "engine/ui/UIParticleRenderer.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

void UIParticleRenderer::SetSystem(ParticleSystem* ps) {
    if (system && system.get() != ps && isActiveAndEnabled()) system->drawnByCameras = true;
    system = Ref<ParticleSystem>(ps);
    if (system && isActiveAndEnabled()) system->drawnByCameras = false;
    SetVerticesDirty();
}

void UIParticleRenderer::OnEnable() {
    Graphic::OnEnable();
    if (system) system->drawnByCameras = false;
}

void UIParticleRenderer::OnDisable() {
    Graphic::OnDisable();
    if (system) system->drawnByCameras = true;
}

bool UIParticleRenderer::NeedsRebuild() const { return drewParticles_ || (system && system->particleCount() > 0); }

void UIParticleRenderer::OnPopulateMesh(VertexHelper& vh) {
    // Cleared before the early return, so a build that finds no particles adds nothing and ends
    // the rebuilding.
    drewParticles_ = false;
    ParticleSystem* ps = system.get();
    if (!ps || ps->particleCount() == 0) return;
    const bool local = ps->main.simulationSpace == ParticleSystemSimulationSpace::Local;
    const Affine2 toLocal = rectTransform()->LocalToCanvas().Inverse();
    Vector2 uvMin{0, 0}, uvMax{1, 1};
    if (sprite && sprite->texture && sprite->texture->width > 0) {
        const float w = (float)sprite->texture->width, h = (float)sprite->texture->height;
        uvMin = {sprite->region.x / w, sprite->region.y / h};
        uvMax = {sprite->region.xMax() / w, sprite->region.yMax() / h};
    }
    for (const Particle& p : ps->particles()) {
        // Runs from 0 at birth to 1 at death: with 0.5 s left of 2 s it is 0.75.
        const float life = 1 - Mathf::Clamp01(p.remainingLifetime / p.startLifetime);
        const bool fade = ps->fade.enabled;
        const float half = p.startSize * (fade ? Mathf::LerpUnclamped(1, ps->fade.endSize, life) : 1) * 0.5f;
        Color c = p.startColor * color();
        if (fade) c.a *= Mathf::LerpUnclamped(1, ps->fade.endAlpha, life);
        const Vector3 world = local ? ps->transform->TransformPoint(p.position) : p.position;
        const Vector2 centre = toLocal.Apply({world.x, world.y});
        // Half axes of the turned quad: size 10 without rotation gives r (5, 0) and u (0, 5).
        const float a = p.rotation * Mathf::Deg2Rad, ca = std::cos(a) * half, sa = std::sin(a) * half;
        const Vector2 r{ca, sa}, u{-sa, ca};
        const uint32_t i = (uint32_t)vh.vertices.size();
        vh.AddVert(centre - r - u, c, {uvMin.x, uvMin.y});
        vh.AddVert(centre - r + u, c, {uvMin.x, uvMax.y});
        vh.AddVert(centre + r + u, c, {uvMax.x, uvMax.y});
        vh.AddVert(centre + r - u, c, {uvMax.x, uvMin.y});
        vh.AddTriangle(i, i + 1, i + 2);
        vh.AddTriangle(i + 2, i + 3, i);
        drewParticles_ = true;
    }
}

}  // namespace engine
