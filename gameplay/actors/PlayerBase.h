#pragma once
// PlayerBase: the simpler character of the candy and marble rounds (no character states). When tagged "Player"
// it wears the user's selected character and follows changes of the selection; a crowd figure wears the model it
// is given. It knows a victory pose, a ragdoll death and standing up again after a revive; `idleType` holds a
// pose on every model it wears (the seated one for a figure at a table).
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "gameplay/actors/Character.h"

class RagdollController;
namespace engine {
struct Prefab;
}

class PlayerBase : public Character {
public:
    std::shared_ptr<CharacterData> characterData;  // the character worn, or none
    engine::Ref<RagdollController> ragdoll;        // editor-set or found below
    bool isDeath = false;
    int randomIdleMin = 0;
    int randomIdleMax = 8;
    int idleType = 0;  // editor-set: "IdleType" of the worn model (19: seated), 0 the random idles

    void IdleRandom();
    // Wears `current` unless it is none or the character already worn (same id).
    void CharactersAsset_OnChanged(std::shared_ptr<CharacterData> current,
                                   std::vector<std::shared_ptr<CharacterData>> list);
    // Wears a copy of `model` (a crowd figure's look), with its ragdoll bound to this figure.
    void Wear(const engine::Prefab* model);
    void GetGamerComponents();
    // Cheers facing `target` (zero: faces (0, 180, 0)) over timeAnimation seconds.
    void Victory(engine::Vector3 target = engine::Vector3::zero(), float timeAnimation = 1.0f);
    void Death(engine::Transform* attacker);
    // Back from the ragdoll to the animated pose it had (a revive): no longer dead.
    void Reborn();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    bool subscribed_ = false;
};
