#pragma once
// Least form of the glass bridge's user gamer until that round lands: the instance and its turn number.
#include "engine/core/Object.h"
#include "gameplay/actors/BaseGamer.h"

class PlayerGrass : public BaseGamer {
public:
    static inline engine::Ref<PlayerGrass> instance;
    // The user's turn number; -1 (nobody's turn is the user's) without a user gamer.
    static int TeamIndex() { return instance ? instance->teamIndex : -1; }

protected:
    void Awake() override {
        BaseGamer::Awake();
        instance = this;
    }
};
