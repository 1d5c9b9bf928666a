#pragma once
// UIInGame: the frame that stays on screen during a round. Its back button is shown only while the round is
// played and asks before quitting; the 3-2-1 count and "ACTION" of the round's start float through the
// scene's UIPerfectToast.
// PopupBattle: a small popup whose one play button leaves for a load without a scene (the main menu).
#include <any>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class UserData;

class UIInGame : public engine::Behaviour {
public:
    engine::Button* backButton = nullptr;
    engine::Button* playButton = nullptr;  // only ever hidden here

    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    // The round's count: -1 starts its sound, 3..1 float the digit, 0 floats "ACTION".
    void OnGameReadyHandle(const std::any& obj);
    // Only in Play: the quit box.
    void backButtonOnClick();

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
};

class PopupBattle : public engine::Behaviour {
public:
    engine::Button* playBtn = nullptr;
    // Display widgets nothing fills.
    engine::Text* txtName = nullptr;
    engine::Image* imgAvatar = nullptr;
    engine::Text* txtReward = nullptr;
    engine::Text* txtHealth = nullptr;
    engine::Text* txtDamage = nullptr;

    UserData* user() const;  // the user record
    void FillData();         // the play button takes taps again

protected:
    void Awake() override;
};
