#pragma once
// IBot: how the round manager and the tug-of-war referee equip a freshly spawned bot. The round manager calls
// InitModel and numbers the bots itself; the tug referee calls SetTeam first, then InitModel, so a bot knows its
// side when it announces itself. Implementations store the team in BaseGamer::teamIndex.
#include <memory>

#include "engine/core/GameObject.h"

namespace engine {
class Material;
struct Prefab;
}  // namespace engine

class IBot {
public:
    virtual ~IBot() = default;
    // Wear a copy of `model` (a character model template; none: no model). Both callers pass no material.
    virtual void InitModel(const engine::Prefab* model, std::shared_ptr<engine::Material> material = nullptr) = 0;
    virtual void SetTeam(int team) = 0;
};
