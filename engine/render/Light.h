#pragma once
// Lights and the scene-wide lighting settings: ambient, fog.
//
// One directional light is used: the first active one. It shines along its transform's forward axis and casts
// the shadows. Point and spot lights add light without shadows, forward: up to four per view, the strongest at
// the camera (intensity over squared distance) among those that reach into its view.
#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace engine {

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light final : public Component {
public:
    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    LightType type = LightType::Directional;
    Color color{1.0f, 0.96f, 0.90f, 1};  // sRGB
    float intensity = 1.0f;
    float range = 10.0f;      // point and spot: world units where the light fades to nothing
    float spotAngle = 30.0f;  // spot: the cone's full angle, degrees; light softens over its outer fifth
    LightShadows shadows = LightShadows::Soft;  // capped by QualitySettings::shadows
    float shadowStrength = 0.75f;               // 0: no darkening, 1: shadowed areas get ambient only
    float shadowBias = 0.05f;                   // world units along the light
    int cullingMask = ~0;                       // layers that cast shadows

    // The light in use this frame (null: none; the scene then gets ambient light only).
    static Light* main();

    Component* EngineClone() const override { return new Light(*this); }

    // ---- engine internals: game code never touches what follows ----
public:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override { EngineDisable(); }
    bool registered_ = false;
};

struct RenderSettings {
    // Hemispherical ambient: surfaces facing up get the sky colour, facing down the ground colour (sRGB).
    static inline Color ambientSkyColor{0.62f, 0.68f, 0.78f, 1};
    static inline Color ambientGroundColor{0.36f, 0.33f, 0.30f, 1};
    static inline float ambientIntensity = 1.0f;
    // Linear fog into each camera's background colour, from fogStart (fraction of the far plane) to the far plane.
    static inline bool fog = true;
    static inline float fogStart = 0.55f;
    static inline float fogDensity = 1.0f;  // 0..1: how much of the background colour reaches the far plane
    static void ResetToDefaults();
};

}  // namespace engine
