#pragma once
// GamerTug: a tug bot of either team (team 0 green, the user's side; team 1 red). The referee spawns it into its
// team's line and equips it: SetTeam, then InitModel (which announces it with OnInit). At Ready the green bots
// hold the rope and the red ones heave on their own (PullAutoFiniteState); a meter result for its team makes a
// green bot heave once and a red one hold; each re-arming of the meter (OnPowerSilderActive) sets the red bots
// heaving again. A falling bot follows none of it.
#include <any>
#include <memory>

#include "gameplay/actors/IBot.h"
#include "minigames/tug/PullAutoFiniteState.h"
#include "minigames/tug/TugGamerBase.h"

class BuffListener;
class RagdollController;

class GamerTug : public TugGamerBase, public IBot {
public:
    // ---- run-time ----
    std::unique_ptr<PullAutoFiniteState> pullAutoState;
    engine::Ref<RagdollController> ragdoll;
    engine::Ref<BuffListener> buffListener;

    void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) override;
    void SetTeam(int team) override { teamIndex = team; }
    void CreateSchedule() override;
    void Ready() override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnPowerSilderResultHandle(const std::any& obj);  // std::shared_ptr<MessageTug>
    void OnPowerSilderActiveHandle(const std::any& obj);  // none
};
