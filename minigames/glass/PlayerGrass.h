#pragma once
// PlayerGrass: the user's gamer on the glass bridge. The left and right buttons (OnGoLeft, OnGoRight) send it to
// the pad of its pane that leads that way (a direction, not a pane: straight on may be the fake one); only that
// pad launches it once it has left the start platform. It may also walk with the stick, and jump at any time,
// but a whole own turn without a landing kills it at the turn's end. Landing on a fake pane breaks it and the
// gamer falls: the round is lost 1 s into the fall. The safe zone on the end platform wins.
//
// One round, one outcome: the clock's end gives it a forced death 1 s later; reaching the safe zone in that
// second still wins, and the pending death then changes nothing. Ends: WaitGameOver then GameOver 3 s later
// (1 s after a fall), WaitComplete then Complete 3 s later, in real time; GameOver offers no continue after
// the time-out. A revive puts it back on the start platform with no landings.
#include <any>
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "gameplay/states/MotionFiniteState.h"
#include "minigames/glass/GrassJumper.h"

class PlayerGrass : public GrassJumper {
public:
    static inline engine::Ref<PlayerGrass> instance;
    // The user's turn number; -1 (nobody's turn is the user's) without a user gamer.
    static int TeamIndex() { return instance ? instance->teamIndex : -1; }

    // ---- editor-set ----
    float endDelay = 3.0f;      // real seconds from WaitGameOver / WaitComplete to GameOver / Complete
    float fallEndDelay = 1.0f;  // real seconds from a fall's WaitGameOver to GameOver

    // ---- run-time ----
    engine::Vector3 originPos;  // where the scene put it: the revive spot
    bool isTimeOut = false;     // the clock has run out
    bool isLeft = false;        // the last direction chosen
    std::unique_ptr<MotionFiniteState> motionState;                 // the stick
    std::unique_ptr<MotionTargetFiniteState> motionToTargetState;   // walk to a pad (or stand)
    std::unique_ptr<MotionTargetFiniteState> motionToPrepareState;  // first leg of a walk to a pad on the bridge

    void Init() override;
    void Ready() override;
    using BaseGamer::Die;
    void Die(std::shared_ptr<MessageAttack> msg) override;
    void OnSafeZoneEnterHandle(const std::any& obj) override;
    void OnGameStateChanged(GameState current, GameState last, const std::any& data) override;
    // The left (true) or right button.
    void Choose(bool left);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGoLeftHandle(const std::any&) { Choose(true); }
    void OnGoRightHandle(const std::any&) { Choose(false); }
    void OnAnimatorTriggerHandle(const std::any& obj);  // std::shared_ptr<MessageAnimator>
    void OnJumpHandle(const std::any& obj);             // std::shared_ptr<MessageJump>
    void OnTurnStartHandle(const std::any& obj);        // int team
    void OnTurnEndHandle(const std::any& obj);          // int team
    void OnTimeCoundownChanged(int countDown, int totalTime, float process);
    void OnCharacterChanged(std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>>);
    void BuildStates();
    void Fell();
    engine::Vector3 prepareTarget_;  // the pad the first leg of a walk heads for
    bool tookOff_ = false;           // this wind-up's velocity change is done
    bool subscribed_ = false;
};
