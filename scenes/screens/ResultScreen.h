#pragma once
#include "engine/core/GameObject.h"

// The result screen (win, lose and the revive offer) on its own canvas under the UI root, below the toasts and
// the message box. Answers the screen's object.
engine::GameObject* BuildResultScreen(engine::GameObject* uiRoot);
