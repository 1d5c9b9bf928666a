#pragma once
// The red light / green light field "3_Battle_RedGreen", on the round-scene kit: a long walled field (layer "Envi")
// from the start zone to the finish line's safe zone, the doll with its turning head, vision cone, chant and
// red-light sound at the far end, guards along the sides and the user's runner. The kit adds the dead plane, the
// crowd (64 asked for: the count follows the quality) in the start zone, the camera behind the user and the
// red-light display with the four buff buttons.
#include "scenes/kit/RoundScene.h"

class BossController;
class GamerRedGreen;
namespace engine {
class LineRenderer;
class Rigidbody;
}  // namespace engine

struct RedLightScene {
    static constexpr const char* SceneName = "3_Battle_RedGreen";
    // The field's landmarks along z (the crowd runs to +z).
    static constexpr float StartZ = -32.0f;  // front edge of the start zone (z in [-48, -32))
    static constexpr float FinishZ = 4.0f;   // the finish line: several green phases away at a run
    static constexpr float DollZ = 18.0f;
    static RoundSceneDef Def();            // the kit's settings for this round
    static void Register(int buildIndex);  // once

    // ---- the field's parts, shared with the sniper round (the same field seen through a rifle) ----
    static void BuildField(engine::Transform* root);
    static BossController* BuildDoll(engine::Transform* root);  // the doll at DollZ with head, cone and sounds
    static void BuildGuards(engine::Transform* root, BossController* boss);
    // A runner bot's object: tag, gamer body, the look-target and warning markers and the hidden laser, to which
    // the round adds its runner component and then wires it with WireRunner.
    struct Runner {
        engine::GameObject* go = nullptr;
        engine::Rigidbody* body = nullptr;
        engine::GameObject* lookTarget = nullptr;
        engine::GameObject* warning = nullptr;
        engine::LineRenderer* laser = nullptr;
    };
    static Runner BuildRunner(const char* name, const char* tag);
    static void WireRunner(GamerRedGreen* bot, const Runner& parts);
};
