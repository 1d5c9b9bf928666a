#pragma once
// The round-scene kit: what every mini-game scene has in common, built from one settings struct, so that a round's
// builder states only what is its own (field, referee, user's gamer, templates, tuning).
//
//   RoundSceneDef def = DefaultRoundSceneDef("3_Battle_RedGreen");
//   def.hud = RoundHudKind::RedLight;
//   def.buffs = {BuffItem(EventID::OnUISpeedBuff, 3), BuffItem(EventID::OnUIShieldBuff, 3)};
//   def.crowd.botPrefab = "Gamer_RedGreen";   // registered with RegisterRoundPrefab
//   RegisterRoundScene(def, BuildMyContent, buildIndex);
//
// BuildRoundScene makes, in this order: the layers, the shared prefabs (weapons, effects, character models) and the
// attack-clip reports of the figures (ReportAttackClips);
// "World" with the sun and the dead plane; then the round's own content (the callback); then the effects manager,
// the buff manager (def.buffs), the round clock (def.clockSeconds), the touch input, the crowd (GamerManager from
// def.crowd), the main camera (fixed, following the user's gamer, or inside the content's kit.cameraMount) and the
// heads-up display, whose buff buttons are def.buffs in their order and whose action buttons are def.actions.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Prefab.h"
#include "engine/core/Scene.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Light.h"
#include "gameplay/buffs/BuffItem.h"
#include "scenes/kit/RoundHud.h"

class BuffManager;
class FollowCamera;
class FxManager;
class GamerManager;
class InputManager;
class TimeCoundownBase;
namespace engine {
class Camera;
}

struct RoundCrowdDef {
    std::string botPrefab;             // the bot's registered prefab; empty: the round has no crowd
    int playerCount = 64;              // bots asked for (the quality level caps it)
    engine::Vector3 centre{0, 0, 0};   // the spawn rectangle's centre
    float halfX = 8.0f, halfZ = 4.0f;  // its half widths, metres
    bool everyLook = true;             // bots may wear every character model
    bool gamersCollide = true;         // false: gamers pass through one another for the scene's life
};

struct RoundCameraDef {
    float fieldOfView = 60.0f;                     // degrees, vertical
    float farClipPlane = 150.0f;                   // metres
    engine::Color background{0.58f, 0.8f, 0.95f};  // the sky
    engine::Vector3 position{0, 20, -20};          // a fixed camera's place
    engine::Vector3 lookAt{0, 0, 0};               // and what it looks at
    bool followUser = false;                       // a FollowCamera on the user's gamer (RoundSceneKit::follow)
    // A following camera's framing from the user: its place and its aim point (unset: FollowCamera's own).
    std::optional<engine::Vector3> followOffset, followLook;
    std::optional<float> followLateral;            // share of the user's sideways run it follows (FollowCamera's)
    bool keepCrowd = false;                        // that camera keeps the crowd in view as the user leads
};

struct RoundSunDef {
    engine::Vector3 eulerAngles{55, -35, 0};  // degrees
    float intensity = 1.1f;
    engine::LightShadows shadows = engine::LightShadows::Soft;
};

struct RoundDeadPlaneDef {
    bool enabled = true;  // a trigger tagged "DeadPlane" that kills whoever falls on it
    engine::Vector3 position{0, -8, 0};
    engine::Vector3 size{200, 1, 300};
};

struct RoundSceneDef {
    std::string sceneName;                   // the scene id ("3_Battle_RedGreen")
    RoundHudKind hud = RoundHudKind::Clock;  // one display per scene
    bool withScore = false;                  // the HUD's score display
    std::vector<BuffItem> buffs;             // the buff manager's list; the HUD's buttons follow it
    std::vector<RoundHudAction> actions;     // the HUD's action buttons (bus ids posted on a tap)
    float clockSeconds = 0;                  // a round clock (TimeCoundownBase) of this length; 0: none
    GameState clockStartAt = GameState::Ready;  // the state the clock runs in besides Play (Play: only in Play)
    bool input = true;                       // the touch input and its stick
    bool stick = true;                       // the stick is drawn (false: bare fingers, a drag to look)
    RoundCrowdDef crowd;
    RoundCameraDef camera;
    RoundSunDef sun;
    RoundDeadPlaneDef deadPlane;
};

// The defaults of every field, from the one place that holds them.
RoundSceneDef DefaultRoundSceneDef(const std::string& sceneName);

// What the kit built, for the round's own content to wire into.
struct RoundSceneKit {
    const RoundSceneDef* def = nullptr;
    engine::GameObject* world = nullptr;      // the field's root (the sun and the dead plane are under it)
    engine::GameObject* templates = nullptr;  // inactive holder of object templates
    engine::Light* sun = nullptr;
    engine::GameObject* deadPlane = nullptr;
    // Built after the round's content:
    FxManager* fx = nullptr;
    BuffManager* buffs = nullptr;
    TimeCoundownBase* clock = nullptr;  // with def.clockSeconds
    InputManager* input = nullptr;
    GamerManager* gamers = nullptr;  // null without a crowd
    engine::Camera* camera = nullptr;
    FollowCamera* follow = nullptr;  // with camera.followUser
    RoundHud hud;
    // Set by the round's content: the user's gamer, which a following camera follows.
    engine::Transform* user = nullptr;
    // Set by the round's content: a rig the main camera is built into (at its origin, turned with it), which
    // then aims the camera itself; none: def.camera places it.
    engine::Transform* cameraMount = nullptr;
};

// Builds the round scene around `content`, which adds the field, the referee and the user's gamer.
using RoundContent = std::function<void(RoundSceneKit& kit)>;
RoundSceneKit BuildRoundScene(const RoundSceneDef& def, const RoundContent& content);

// Registers the scene under def.sceneName (once); loading it builds it with BuildRoundScene.
void RegisterRoundScene(const RoundSceneDef& def, RoundContent content, int buildIndex);

// The names of the round scenes registered so far, in registration order (benchmarks and soaks play them all).
const std::vector<std::string>& RegisteredRoundScenes();

// Registers a prefab of the round's own (a bot, a layout) under `name`, once per run.
void RegisterRoundPrefab(const std::string& name, std::function<engine::GameObject*()> build);
