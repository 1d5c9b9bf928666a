#pragma once
// The main menu under the UI root: a canvas of its own below the toasts and boxes, with the mini-game cards in
// a bottom sheet that scrolls sideways and snaps to a card, so the lobby stays in view above it.
namespace engine {
class GameObject;
}

// Builds it under `uiRoot` and answers its canvas.
engine::GameObject* BuildMenuScreen(engine::GameObject* uiRoot);
