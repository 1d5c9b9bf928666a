/*
 * Connects the user's gamer to the meter and to the character selection. Init dresses it and
 * builds fresh states, Ready puts it into holding, and a result for its team goes on to Pull. A
 * change of character runs Init again, even in mid-round, so the running state is dropped and
 * holding is entered anew if the gamer is still in play.
 */
#include "minigames/tug/PlayerTug.h"

#include "core/DataManager.h"
#include "core/GameStateManager.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/actors/WearModel.h"

using namespace engine;

void PlayerTug::OnEnable() {
    TugGamerBase::OnEnable();
    EventDispatcherExtension::RegisterListener(EventID::OnPowerSilderResult,
                                               {this, &PlayerTug::OnPowerSilderResultHandle});
    // The asset can be null here; subscribed_ records that the handler was really added, so
    // OnDisable removes it only in that case.
    if (::CharactersAsset* chars = DataManager::CharactersAsset()) {
        chars->OnChanged += {this, &PlayerTug::CharactersAsset_OnChanged};
        subscribed_ = true;
    }
}

void PlayerTug::OnDisable() {
    TugGamerBase::OnDisable();
    EventDispatcherExtension::RemoveListener(EventID::OnPowerSilderResult,
                                             {this, &PlayerTug::OnPowerSilderResultHandle});
    if (subscribed_)
        if (::CharactersAsset* chars = DataManager::CharactersAsset())
            chars->OnChanged -= {this, &PlayerTug::CharactersAsset_OnChanged};
    subscribed_ = false;
}

void PlayerTug::Init() {
    TugGamerBase::Init();
    WearModel(this, CurrentCharacterModel(), true);
    SetLeftRight();
    CreateSchedule();
}

void PlayerTug::Ready() {
    TugGamerBase::Ready();
    // Its marker tells the user's gamer from the green bots; a death hides it again.
    SetWarning(true);
    if (idleState) fsm->ChangeState(idleState.get());
}

void PlayerTug::OnPowerSilderResultHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageTug>>(obj);
    // Pull drops the result when the gamer is dead, victorious, falling or has no states yet.
    if (msg && msg->team == teamIndex) Pull();
}

void PlayerTug::CharactersAsset_OnChanged(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>) {
    Init();
    // The old states went with the old model: a gamer still in the line holds the rope in the new one.
    const GameState s = GameStateManager::CurrentState();
    // A heave cut short by the change ends in holding. idleState needs no null check, as Init has
    // just made it.
    if ((s == GameState::Ready || s == GameState::Play) && !isDead && !isVictory && !isFalling)
        fsm->ChangeState(idleState.get());
}
