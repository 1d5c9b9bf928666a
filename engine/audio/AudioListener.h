#pragma once
// AudioListener: the ears of the scene (usually on the main camera). One is used; further ones are ignored.
#include "engine/core/Component.h"

namespace engine {

class AudioListener final : public Component {
public:
    static inline float volume = 1.0f;  // master volume, 0..1
    static inline bool pause = false;   // holds every source (time stops too)

    bool enabled() const { return enabledSelf(); }
    void SetEnabled(bool value) { SetEnabledSelf(value); }

    // The listener in use (the first enabled one), or null.
    static AudioListener* Current();

    // ---- engine internals: game code never touches what follows ----
public:
    void EngineEnable() override;
    void EngineDisable() override;
    void EngineDestroy() override;
    Component* EngineClone() const override { return new AudioListener(); }
    ~AudioListener() override;
};

}  // namespace engine
