#pragma once
// The main scene's own screens under the UI root: the loading overlay, the message box and the toast, on a
// screen-space canvas of their own above every other screen (1080x1920 reference).
namespace engine {
class GameObject;
}

// Builds them under `uiRoot` and answers the canvas that holds them.
engine::GameObject* BuildUIScreens(engine::GameObject* uiRoot);
