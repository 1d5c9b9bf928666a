#pragma once
// DailyLoginUI: one day card of the daily reward row, bound to one RewardData (its status lives in the
// preferences). Claimed cards show the claimed picture in black and "CLAIMED"; only the claimable card's button
// is enabled, so a tap on a card claims it at once.
#include <functional>
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Delegate.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class DailyLoginUI : public engine::Behaviour {
public:
    // ---- settings (the scene's) ----
    engine::Button* button = nullptr;  // the card
    engine::Text* title = nullptr;
    std::vector<engine::Image*> thumbs;               // pictures of the reward
    std::shared_ptr<engine::Sprite> spriteIsClaimed;  // shown on a claimed card
    engine::Text* rewardValue = nullptr;
    std::shared_ptr<RewardData> data;

    // Raised with the card when its button is tapped.
    engine::Event<DailyLoginUI*> OnSelected;

    // Draws the card from its reward's status; removes every OnSelected handler first.
    void FillData();
    // The card's reward when it is claimable; a waiting card says "See you tomorrow and claim!".
    std::shared_ptr<RewardData> Claim();
    void SetInteractable(bool value);

protected:
    void Awake() override;
};
