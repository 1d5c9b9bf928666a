#pragma once
// Plays the glass bridge as a player who remembers the path: once the user's gamer stands still on a pane (or
// on the start platform) it presses the button of the real pane of the next row, once per row; at `wrongRow` it
// presses the other one. Call Step() once a frame; Press taps the HUD's LEFT or RIGHT button.
#include <gtest/gtest.h>

#include "core/GameStateManager.h"
#include "engine/ui/Widgets.h"
#include "foundation/EventDispatcher.h"
#include "minigames/glass/GlassManager.h"
#include "minigames/glass/PlayerGrass.h"

namespace testing_support {

class GlassDriver {
public:
    int wrongRow = -1;  // the row whose fake pane it goes for (-1: none)
    int chosen = -1;    // the landings count it last chose at

    static bool Standing(const PlayerGrass* p) {
        return p->CurrentState() == p->motionToTargetState.get() && p->motionToTargetState->isReached;
    }
    // The button that leads to row `row`'s real pane: left when that pane is on the left, from either side.
    static bool RealIsLeft(int row) {
        GlassManager* m = GlassManager::instance.get();
        return m && row < GlassManager::JumpCount() && m->realGrasses[row]->transform->position().x < 0;
    }
    static void Press(bool left) {
        const EventID id = left ? EventID::OnGoLeft : EventID::OnGoRight;
        for (UIButtonRaiseEvent* b : engine::GameObject::FindObjectsOfType<UIButtonRaiseEvent>())
            if (b->eventID == id)
                if (engine::Button* button = b->GetComponent<engine::Button>()) {
                    button->Press();
                    return;
                }
        ADD_FAILURE() << "no HUD button for " << (left ? "LEFT" : "RIGHT");
    }

    void Step() {
        PlayerGrass* p = PlayerGrass::instance.get();
        if (!p || GameStateManager::CurrentState() != GameState::Play || !Standing(p) || p->jumpIndex == chosen) return;
        chosen = p->jumpIndex;
        const bool left = RealIsLeft(p->jumpIndex);
        Press(p->jumpIndex == wrongRow ? !left : left);
    }
};

}  // namespace testing_support
