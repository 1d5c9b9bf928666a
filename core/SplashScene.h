#pragma once
// The splash of build scene 0: loads the main scene and makes it active.
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

class SplashScene : public engine::Behaviour {
public:
    int sceneIndex = 1;
    engine::LoadSceneMode loadMode = engine::LoadSceneMode::Single;

protected:
    void Awake() override;

private:
    engine::Routine Load();
};
