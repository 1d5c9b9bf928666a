/*
 * Turns one settings struct into the live objects of a mini-game scene and keeps the names of the
 * scenes registered for that. Registration stores copies of the settings and of the content
 * callback; a load hands both to BuildRoundScene, which fills a RoundSceneKit step by step. The
 * callback runs in the middle: it finds the world, the sun and the templates ready, and the user
 * or cameraMount it sets decides afterwards how BuildCamera places the camera.
 */
#include "scenes/kit/RoundScene.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "engine/anim/CharacterModels.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "gameplay/actors/AnimationStateMachine.h"
#include "gameplay/buffs/BuffManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/FollowCamera.h"
#include "scenes/kit/Shapes.h"

using namespace engine;

RoundSceneDef DefaultRoundSceneDef(const std::string& sceneName) {
    RoundSceneDef def;
    def.sceneName = sceneName;
    return def;
}

void RegisterRoundPrefab(const std::string& name, std::function<GameObject*()> build) {
    // Prefabs are found by name and must outlive every scene that copies them.
    static std::vector<std::unique_ptr<Prefab>> owned;
    // The first registration of a name wins: a later call with the same name drops its build
    // function.
    if (Prefab::Find(name)) return;
    // Each prefab has its own heap block, so the raw pointer registered below stays valid when the
    // vector grows and moves its elements.
    owned.push_back(std::make_unique<Prefab>(Prefab{name, std::move(build)}));
    Prefab::Register(owned.back().get());
}

namespace {

Light* BuildSun(const RoundSunDef& def, Transform* parent) {
    GameObject* sun = GameObject::Create("Sun", parent);
    Light* light = sun->AddComponent<Light>();
    light->shadows = def.shadows;
    light->intensity = def.intensity;
    sun->transform->SetEulerAngles(def.eulerAngles);
    return light;
}

GameObject* BuildDeadPlane(const RoundDeadPlaneDef& def, Transform* parent) {
    BoxCollider* box = shapes::TriggerBox("DeadPlane", parent, def.position, def.size);
    box->gameObject->tag = GameTags::DeadPlane;
    return box->gameObject;
}

// Gamers pass through one another while the scene lives. It acts at Start, after the round manager has made
// them collide at its creation, and puts the rule back when the scene goes.
class GamersPassThrough : public Behaviour {
protected:
    void Start() override {
        // Remembers the rule in force, which may already be "ignore", so that OnDestroy restores
        // it and does not assume a default.
        was_ = Physics::GetIgnoreLayerCollision(GameLayers::Player, GameLayers::Player);
        Physics::IgnoreLayerCollision(GameLayers::Player, GameLayers::Player, true);
        set_ = true;
    }
    void OnDestroy() override {
        // Without a Start there is nothing to undo, and was_ would hold its initial false and not
        // a rule that was read.
        if (set_) Physics::IgnoreLayerCollision(GameLayers::Player, GameLayers::Player, was_);
    }

private:
    bool was_ = false, set_ = false;
};

GamerManager* BuildCrowd(const RoundCrowdDef& def, Transform* templates) {
    GameObject* go = GameObject::Create("GamerManager");
    go->transform->SetPosition(def.centre);
    // Holds back the waking of the components until the fields below are filled in.
    ConstructionScope scope(go);
    GamerManager* gm = go->AddComponent<GamerManager>();
    gm->playerCount = def.playerCount;
    gm->maxX = def.halfX;
    gm->maxZ = def.halfZ;
    gm->gamerPrefab = GameplayContent::MakeTemplate(def.botPrefab, templates);
    if (!def.gamersCollide) go->AddComponent<GamersPassThrough>();
    // Looks without a registered prefab are left out, so RegisterModelPrefabs has to run before
    // this.
    if (def.everyLook)
        for (const CharacterLook& look : CharacterLooks())
            if (const Prefab* p = Prefab::Find(look.prefab)) gm->charPrefabs.push_back(p);
    return gm;
}

// Picks one of three placements. A cameraMount wins even when followUser is set; followUser
// without a user from the content falls through to the fixed position and look-at point.
void BuildCamera(RoundSceneKit& kit) {
    const RoundCameraDef& def = kit.def->camera;
    GameObject* go = GameObject::Create("Main Camera");
    go->tag = GameTags::MainCamera;
    Camera* camera = go->AddComponent<Camera>();
    camera->fieldOfView = def.fieldOfView;
    camera->farClipPlane = def.farClipPlane;
    camera->clearFlags = CameraClearFlags::SolidColor;
    camera->backgroundColor = def.background;
    kit.camera = camera;
    if (kit.cameraMount) {
        go->transform->SetParent(kit.cameraMount, false);
        go->transform->SetLocalPosition(Vector3::zero());
        go->transform->SetLocalRotation(Quaternion::identity());
    } else if (def.followUser && kit.user) {
        kit.follow = go->AddComponent<FollowCamera>();
        kit.follow->target = kit.user;
        // Unset options leave FollowCamera's own values in place; Snap comes after them, once the
        // target and framing are known.
        if (def.followOffset) kit.follow->offset = *def.followOffset;
        if (def.followLook) kit.follow->lookOffset = *def.followLook;
        if (def.followLateral) kit.follow->lateral = *def.followLateral;
        kit.follow->keepCrowd = def.keepCrowd;
        kit.follow->Snap();
    } else {
        go->transform->SetPosition(def.position);
        go->transform->LookAt(def.lookAt);
    }
}

}  // namespace

RoundSceneKit BuildRoundScene(const RoundSceneDef& def, const RoundContent& content) {
    GameLayers::NameGameLayers();
    GameplayContent::RegisterPrefabs();
    RegisterModelPrefabs();
    // Before any figure of the round binds its animator.
    ReportAttackClips();
    ReportJumpClips();

    RoundSceneKit kit;
    // Only a pointer, so the settings must outlive the kit. For a registered scene they live in
    // the loader that RegisterRoundScene stores.
    kit.def = &def;
    kit.world = GameObject::Create("World");
    kit.sun = BuildSun(def.sun, kit.world->transform);
    if (def.deadPlane.enabled) kit.deadPlane = BuildDeadPlane(def.deadPlane, kit.world->transform);
    kit.templates = GameObject::Create("Templates");
    kit.templates->SetActive(false);

    // While the callback runs, the kit's effects, buffs, clock, input, crowd, camera and HUD are
    // still null or empty. An empty callback is skipped.
    if (content) content(kit);

    kit.fx = GameplayContent::BuildFxManager();
    {
        GameObject* go = GameObject::Create("BuffManager");
        ConstructionScope scope(go);
        kit.buffs = go->AddComponent<BuffManager>();
        kit.buffs->buffes = def.buffs;
    }
    if (def.clockSeconds > 0) {
        GameObject* go = GameObject::Create("Clock");
        ConstructionScope scope(go);
        kit.clock = go->AddComponent<TimeCoundownBase>();
        kit.clock->totalTime = def.clockSeconds;
        kit.clock->startAt = def.clockStartAt;
    }
    if (def.input) kit.input = GameplayContent::BuildInputManager(nullptr, def.stick);
    if (!def.crowd.botPrefab.empty()) kit.gamers = BuildCrowd(def.crowd, kit.templates->transform);
    BuildCamera(kit);

    // The buttons come from the same list as the buff manager's, in the same order: speed then
    // shield in def.buffs gives a speed button with the shield button above it.
    std::vector<EventID> buttons;
    for (const BuffItem& b : def.buffs) buttons.push_back(b.eventOn);
    kit.hud = BuildRoundHud(def.hud, buttons, def.withScore, def.actions);
    return kit;
}

namespace {
std::vector<std::string>& RoundScenes() {
    // Created on first use, so a registration made during static initialisation finds the list
    // ready.
    static std::vector<std::string> names;
    return names;
}
}  // namespace

const std::vector<std::string>& RegisteredRoundScenes() { return RoundScenes(); }

void RegisterRoundScene(const RoundSceneDef& def, RoundContent content, int buildIndex) {
    if (SceneManager::HasScene(def.sceneName)) return;
    // Guards the list by itself, so a name stays single in it even if the scene manager no longer
    // knows the scene.
    if (std::find(RoundScenes().begin(), RoundScenes().end(), def.sceneName) == RoundScenes().end())
        RoundScenes().push_back(def.sceneName);
    // Captures by value: the caller's settings may be a local variable, and later loads build from
    // the same stored copy.
    SceneManager::RegisterScene(def.sceneName, buildIndex,
                                [def, content = std::move(content)](Scene) { BuildRoundScene(def, content); });
}
