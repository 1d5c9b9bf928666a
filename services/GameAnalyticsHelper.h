#pragma once
// GameAnalyticsHelper: switches off the scene's second analytics object at creation; the game reports through
// FirebaseHelper alone.
#include "engine/core/Behaviour.h"

class GameAnalyticsHelper : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> gameAnalytics;  // editor-set: the object to switch off

protected:
    void Awake() override;
};
