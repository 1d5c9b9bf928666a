/*
 * Hooks the card's button to a handler that shows a notice, and reads the coin balance from
 * CoinManager.
 */
#include "core/UIItemUpgrade.h"

#include "core/CoinManager.h"
#include "ui/UIToast.h"

int UIItemUpgrade::coin() { return CoinManager::totalCoin(); }

void UIItemUpgrade::Awake() {
    if (button) button->onClick.AddListener([this] { Ins_BtnUpgradeClick(); });
}

void UIItemUpgrade::Ins_BtnUpgradeClick() { UIToast::ShowNotice("Click upgrade!!!"); }
