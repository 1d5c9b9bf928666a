#pragma once
// UICanvasInGame: draws its canvas through the UI camera (the object named "UICamera" when none is set).
#include "engine/core/Behaviour.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"

class UICanvasInGame : public engine::Behaviour {
public:
    engine::Canvas* canvas = nullptr;    // its own when not set
    engine::Camera* uiCamera = nullptr;  // "UICamera"'s when not set

protected:
    void Awake() override;
};
