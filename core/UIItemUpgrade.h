#pragma once
// UIItemUpgrade: an upgrade card (type, level, stats, price and progress, arm/leg/body art). Only its button does
// something: it says "Click upgrade!!!". LandUpgrade marks a piece of ground in the room and has no behaviour.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "engine/ui/Widgets.h"

class UIItemUpgrade : public engine::Behaviour {
public:
    static constexpr const char* statFormat = "+{0}";
    engine::Text *txtType = nullptr, *txtLevel = nullptr, *txtHealth = nullptr, *txtPower = nullptr,
                 *txtIncome = nullptr, *txtPrice = nullptr;
    engine::GameObject *iconCoin = nullptr, *iconVideo = nullptr;
    engine::Image* background = nullptr;
    std::vector<engine::Image*> progress;
    engine::GameObject *priceGroup = nullptr, *progressGroup = nullptr, *maxMark = nullptr;
    std::shared_ptr<engine::Sprite> spriteArm, spriteLeg, spriteBody, bgArm, bgLeg, bgBody;
    engine::Color progressActive = engine::Color::white(), progressInactive{1, 1, 1, 0.3f};
    engine::Button* button = nullptr;

    static int coin();  // the coin balance
    void Ins_BtnUpgradeClick();
    void FillData() {}
    void DoUpgradeEx() {}
    void CheckVideo() {}

protected:
    void Awake() override;
};

class LandUpgrade : public engine::Behaviour {};
