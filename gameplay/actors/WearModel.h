#pragma once
// Equips a gamer with a copy of a character model: animator, ragdoll bound to the gamer, buff visuals (a bot's
// stay off). The models carry no game components, so the ragdoll controller and the buff listener are added here.
namespace engine {
struct Prefab;
}
class BaseGamer;

void WearModel(BaseGamer* gamer, const engine::Prefab* model, bool buffVisuals);
