/*
 * Fills in missing canvas and camera references on Awake, and changes the canvas settings only
 * when both are found.
 */
#include "ui/UICanvasInGame.h"

#include "engine/core/GameObject.h"

using namespace engine;

void UICanvasInGame::Awake() {
    if (!canvas) canvas = GetComponent<Canvas>();
    if (!uiCamera)
        if (GameObject* go = GameObject::Find("UICamera")) uiCamera = go->GetComponent<Camera>();
    if (!uiCamera || !canvas) return;
    canvas->worldCamera = uiCamera;
    canvas->renderMode = RenderMode::ScreenSpaceCamera;
}
