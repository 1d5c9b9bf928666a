#pragma once
// PlayerBase: the simpler character of the candy and marble rounds (no character states). When tagged "Player"
// it wears the user's selected character and follows changes of the selection; it knows a victory pose and a
// ragdoll death.
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "gameplay/actors/Character.h"

class RagdollController;

class PlayerBase : public Character {
public:
    std::shared_ptr<CharacterData> characterData;  // the character worn, or none
    engine::Ref<RagdollController> ragdoll;        // editor-set or found below
    bool isDeath = false;
    int randomIdleMin = 0;
    int randomIdleMax = 8;

    void IdleRandom();
    // Wears `current` unless it is none or the character already worn (same id).
    void CharactersAsset_OnChanged(std::shared_ptr<CharacterData> current,
                                   std::vector<std::shared_ptr<CharacterData>> list);
    void GetGamerComponents();
    // Cheers facing `target` (zero: faces (0, 180, 0)) over timeAnimation seconds.
    void Victory(engine::Vector3 target = engine::Vector3::zero(), float timeAnimation = 1.0f);
    void Death(engine::Transform* attacker);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    bool subscribed_ = false;
};
