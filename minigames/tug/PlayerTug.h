#pragma once
// PlayerTug: the user's own gamer in the tug of war, in the green line (teamIndex 0, set by the scene: the
// results it follows are its team's). It wears the selected character (a change in the shop dresses it anew),
// holds the rope from Ready, heaves once for every meter result of its team (a second result restarts the heave)
// and falls when pulled off the edge; the referee loses the round on its fall. Its marker (warningGo, over its
// head) shows from Ready until its death.
#include <any>
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "minigames/tug/TugGamerBase.h"

class PlayerTug : public TugGamerBase {
public:
    void Init() override;
    void Ready() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPowerSilderResultHandle(const std::any& obj);  // std::shared_ptr<MessageTug>
    void CharactersAsset_OnChanged(std::shared_ptr<CharacterData> current,
                                   std::vector<std::shared_ptr<CharacterData>> list);
    bool subscribed_ = false;
};
