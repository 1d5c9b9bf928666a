#pragma once
// BuffManager: turns the buff requests of the in-game buttons (bus ids OnUISpeedBuff .. OnUIKillThrowBuff, the
// boxed id as payload) into timed BuffItems. Items advance only while the state is Play (late in the frame), so
// a pause or the countdown freezes them; Idle, WaitGameOver and WaitComplete end every item.
#include <any>
#include <map>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "gameplay/buffs/BuffItem.h"

class BuffManager : public engine::Behaviour {
public:
    static inline engine::Ref<BuffManager> instance;

    std::vector<BuffItem> buffes;  // editor-set: one item per request id
    std::map<EventID, BuffItem*> DicBuffesByEventID;
    BuffItem* shieldBuff = nullptr;  // the OnUIShieldBuff item

    void OnUIBuffClickHandle(const std::any& obj);  // payload: the boxed EventID
    // Starts the item of that id; an id without an item throws "Cannot found buff '<name>'".
    void DoActive(EventID eventID);
    // An item exists for the id and runs.
    bool IsActive(EventID eventID) const;

    // The buff names used in messages ("OnUITimeBuff").
    static const char* BuffName(EventID id);

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;

private:
    void GameStateManager_OnStateChanged(GameState current, GameState last, const std::any& data);
};
