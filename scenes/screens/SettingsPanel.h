#pragma once
// The settings popup (sound, music, graphics quality, language) and its way in on the menu.
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "foundation/UIAnimation.h"
#include "foundation/UIToggle.h"
#include "ui/UISlider.h"

struct SettingsPanel {
    UIAnimation* anim = nullptr;
    UIToggle* soundToggle = nullptr;    // kept under "SoundToggle"
    UIToggle* musicToggle = nullptr;    // kept under "MusicToggle"
    UISlider* graphicSlider = nullptr;  // whole numbers 0..3
    engine::Text* qualityStatus = nullptr;
};

// Builds the popup on a canvas of its own under the UI root and a gear button on the menu that opens it; the
// caller binds the switches and the slider to their owners.
SettingsPanel BuildSettingsPanel(engine::GameObject* uiRoot, engine::GameObject* menuCanvas);
