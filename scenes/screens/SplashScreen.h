#pragma once
// The splash screen under the UI root: the title art on a canvas of its own, over the round and the menu and
// under the toasts, so the loading toast shows on it. Built hidden; the flow manager shows and hides it.
namespace engine {
class GameObject;
}

// Builds it under `uiRoot` and answers the object to show and hide.
engine::GameObject* BuildSplashScreen(engine::GameObject* uiRoot);
