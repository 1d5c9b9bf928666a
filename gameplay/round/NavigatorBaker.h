#pragma once
// NavigatorBaker: gives each round the next of the scene's nav-mesh layouts in turn. The layout used last is
// kept in the preference "surfaceIndex" (absent: -1), written and saved at every choice, so the rotation goes on
// across rounds, scene loads and restarts.
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class NavigatorBaker : public engine::Behaviour {
public:
    static inline engine::Ref<NavigatorBaker> instance;

    std::vector<engine::Ref<engine::GameObject>> surfaces;  // layout templates, each with a nav-mesh surface
    engine::Ref<engine::GameObject> plan;                   // optional: deactivated once a layout copy exists
    int surfaceIndex = 0;                                   // the layout of the current round
    engine::Ref<engine::GameObject> current;                // the copy baked for this round

    // Chooses the next layout, stores and saves it; every read advances the rotation.
    int SurfaceIndex();
    // The build routine: nothing without a live baker; throws "[NavigatorBaker] List 'surfaces' is null or
    // empty!" without layouts; else copies the next layout under the baker and bakes it, over three frames.
    static engine::Routine DoBuildNavMesh();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine DoBuild();
};
