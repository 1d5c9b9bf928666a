#pragma once
// GlassManager: the glass bridge's board. A start platform, rows of two panes (one real, one fake, at local
// x = +-1.5, the sides drawn once per scene load) and an end platform. It flashes the safe path (every Ready, and
// slower for the guile buff), breaks the lowest whole fake pane for the help buff, and tells gamers where to walk:
//   GetJumpPoint(index)          a bot after `index` landings: the pad it walks to, by what it knows of the next
//                                row (known: its fake pane is broken or a landing went past it; then the real
//                                side, else either side with equal chance)
//   GetJumpPoint(index, isLeft)  the pad the user's left or right choice leads to (a direction, not a pane)
//   GetPoint(index)              the real pane of row `index`; EndPosition the end platform's arrival spot
// What the bots know is the furthest landing reported so far (OnJumpDone): a later, shorter landing of a slower
// gamer never makes a row that was shown unknown again.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "minigames/glass/GrassController.h"
#include "minigames/glass/GrassFakeController.h"

class GlassManager : public engine::Behaviour {
public:
    static inline engine::Ref<GlassManager> instance;
    static inline engine::Vector3 EndPosition;  // the end platform's arrival spot, world

    // ---- editor-set ----
    engine::Ref<engine::Transform> endPoint;
    engine::Ref<GrassController> startPoint;
    std::vector<engine::Ref<GrassController>> realGrasses;      // row 0 (nearest the start) first
    std::vector<engine::Ref<GrassFakeController>> fakeGrasses;  // the same rows, the same order
    float sideOffset = 1.5f;                                    // |local x| of a row's two panes

    // ---- run-time ----
    int maxJump = 0;  // the furthest landing count reported so far

    static int JumpCount();  // rows
    static engine::Vector3 GetJumpPoint(int index);
    static engine::Vector3 GetJumpPoint(int index, bool isLeft);
    static engine::Vector3 GetPoint(int index);
    // Where a gamer walks after its `jumpIndex`-th landing: that row's real pane, or EndPosition past the last.
    static engine::Vector3 LandingPoint(int jumpIndex);
    // A row is known to the bots.
    bool IsKnown(int row) const;
    // Fills the pane lists from the board's descendants (the scene's builder calls it; never during play).
    void Config();
    // Flashes the real pane of each row in turn, `time` seconds apart.
    engine::Routine DOShowHightLight(float time);

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnJumpDoneHandle(const std::any& obj);      // int: the landings of the gamer that landed
    void OnUIGuileBuffHandle(const std::any& obj);   // payload not read
    void OnUIHelpBuffHandle(const std::any& obj);    // payload not read
    // The pad `pad` of the pane (clamped into its pads).
    static engine::Vector3 Pad(const GrassController* pane, int pad);
};
