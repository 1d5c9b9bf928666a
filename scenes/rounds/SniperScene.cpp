/*
 * Builds the sniper round from the red-light field, a tower carrying the rifle rig, standing
 * bystanders and a second camera for the bullet. Register gives the round kit the settings from
 * Def and the function BuildContent, which puts the world together. The parts meet in the
 * AimController on the rig: it receives the two pivots, the rifle's WeaponGO, the BulletCinema and
 * the sight's images. The bot prefab's name must be the same in Def and BuildContent, and the doll
 * and the bystanders' clock must share one round length. The sight's pictures are computed here,
 * pixel by pixel.
 */
#include "scenes/rounds/SniperScene.h"

#include <cmath>
#include <vector>

#include "engine/anim/CharacterModels.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "gameplay/weapons/WeaponGO.h"
#include "minigames/redlight/AimController.h"
#include "minigames/redlight/BossController.h"
#include "minigames/redlight/BulletCinema.h"
#include "minigames/redlight/GamerRedGreenSniper.h"
#include "minigames/redlight/GamerSniper.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"
#include "scenes/rounds/RedLightScene.h"
#include "scenes/screens/ScreenKit.h"

using namespace engine;
using namespace screenkit;

namespace {

constexpr int kSightSorting = 5;  // over the field, under the round's display (10) and every screen
constexpr float kMuzzleAhead = 1.2f;

// What BuildRunner returns goes straight on to WireRunner, so this bot is put together by the same
// code as a red-light runner and differs in the component it carries.
GameObject* BuildRunnerBot() {
    const RedLightScene::Runner parts = RedLightScene::BuildRunner("GamerRedGreenSniper", GameTags::Player);
    GamerRedGreenSniper* bot = parts.go->AddComponent<GamerRedGreenSniper>();
    RedLightScene::WireRunner(bot, parts);
    return parts.go;
}

// Bystanders: three in the start zone among the runners, the others by the walls down the field.
void BuildBystanders(Transform* root) {
    const std::vector<CharacterLook>& looks = CharacterLooks();
    GameObject* holder = GameObject::Create("Bystanders", root);
    for (int i = 0; i < SniperScene::Bystanders; ++i) {
        Vector3 at;
        if (i < 3) {
            // The starting points are x = -5, 0 and 5. A shift of up to 1 m leaves at least 3 m
            // between neighbours, so they can't overlap.
            at = Vector3(-5.0f + 5.0f * i + Random::Range(-1.0f, 1.0f), 0, Random::Range(-46.0f, -36.0f));
        } else {
            // Odd numbers go to the right, even ones to the left, 6 m further on each time: number
            // 3 stands near z = -28 on the right, 4 near -22 on the left, 7 near -4. An x of 8.4
            // to 9 keeps them outside the crowd's half width of 7.5.
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            at = Vector3(side * Random::Range(8.4f, 9.0f), 0, -28.0f + (i - 3) * 6.0f + Random::Range(-1.5f, 1.5f));
        }
        GameObject* go = GameObject::Create("GamerSniper", holder->transform);
        go->tag = GameTags::Player;
        go->transform->SetPosition(at);
        // A yaw of 180 looks back along the field at the tower; the spread is 30 degrees to either
        // side.
        go->transform->SetEulerAngles(Vector3(0, (float)Random::Range(150, 210), 0));
        Rigidbody* body = GameplayContent::AddGamerBody(go, 0.3f);
        GameObject* look = shapes::Marker("LookTarget", go->transform, 2.3f, Color(0.95f, 0.15f, 0.2f));
        // The scope opens before the component is added and closes at the end of this pass, so the
        // fields and the model are set while it is open. Keep further setup of the bot inside it.
        ConstructionScope scope(go);
        GamerSniper* bot = go->AddComponent<GamerSniper>();
        bot->rigid = body;
        bot->lookTargetGo = look;
        // The index needs the integer Range, which leaves out its upper bound. With no looks in
        // the list, or a name that has no prefab, InitModel is called with null.
        const Prefab* model = looks.empty() ? nullptr : Prefab::Find(looks[Random::Range(0, (int)looks.size())].prefab);
        bot->InitModel(model);
    }
}

// The sniper's tower: a deck and rail behind the field's open back edge.
void BuildTower(Transform* root) {
    const Color wood(0.55f, 0.38f, 0.24f), dark(0.36f, 0.24f, 0.15f);
    // The top of the deck is 1.5 m under the rifle's eye: 7 - 1.5 = 5.5. The slab is 0.3 thick, so
    // its centre lies 0.15 lower.
    const float deck = SniperScene::RifleHeight - 1.5f;
    shapes::Shape(PrimitiveType::Cube, "TowerDeck", root, Vector3(0, deck - 0.15f, SniperScene::RifleZ),
                  Vector3(4, 0.3f, 4), wood, shapes::Solid);
    // The legs hang from the deck's underside to far below the sand: centre 5.2 / 2 - 8 = -5.4,
    // length 5.5 + 15.7 = 21.2, so they span 5.2 down to -16. The 8 and the 15.7 belong together;
    // changing one alone pulls the tops away from the deck.
    for (float x : {-1.7f, 1.7f})
        for (float z : {-1.7f, 1.7f})
            shapes::Shape(PrimitiveType::Cube, "TowerLeg", root,
                          Vector3(x, (deck - 0.3f) * 0.5f - 8, SniperScene::RifleZ + z),
                          Vector3(0.3f, deck + 15.7f, 0.3f), dark);
    shapes::Shape(PrimitiveType::Cube, "TowerRail", root, Vector3(0, deck + 0.5f, SniperScene::RifleZ + 1.9f),
                  Vector3(4, 0.12f, 0.12f), dark);
    // Sandbags on the rail's foot, seen at the bottom of the view.
    for (int i = 0; i < 5; ++i)
        shapes::Shape(PrimitiveType::Capsule, "Sandbag", root,
                      Vector3(-1.6f + i * 0.8f, deck + 0.15f, SniperScene::RifleZ + 1.75f), Vector3(0.3f, 0.38f, 0.3f),
                      Color(0.74f, 0.66f, 0.48f))
            ->transform->SetEulerAngles(Vector3(0, 0, 90));
}

// The rifle seen at the bottom right of the view: the sniper weapon model (its WeaponGO plays the shot's flash and
// sound) with a stock and a scope.
WeaponGO* BuildRifle(Transform* parent) {
    const Prefab* prefab = Prefab::Find("Weapon_" + GameplayContent::WeaponPrefabName(WeaponId::Sniper));
    // Without the prefab the round still builds: an empty object takes its place and gets the
    // stock and scope, but it has no WeaponGO, so the function returns null.
    GameObject* rifle = prefab ? Instantiate(*prefab, parent) : GameObject::Create("Rifle", parent);
    rifle->name = "Rifle";
    rifle->transform->SetLocalPosition(Vector3(0.2f, -0.24f, 0.3f));
    rifle->transform->SetLocalRotation(Quaternion::Euler(-2, -3, 0));
    shapes::Shape(PrimitiveType::Cube, "Stock", rifle->transform, Vector3(0, -0.03f, -0.12f),
                  Vector3(0.08f, 0.13f, 0.45f), Color(0.42f, 0.28f, 0.17f));
    shapes::Shape(PrimitiveType::Cylinder, "Scope", rifle->transform, Vector3(0, 0.1f, 0.2f),
                  Vector3(0.07f, 0.17f, 0.07f), Color(0.08f, 0.08f, 0.09f))
        ->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    return rifle->GetComponent<WeaponGO>();
}

// ---- the sight: generated sprites at the portrait 9:16 of the game ----

std::shared_ptr<Sprite> Generate(const std::string& name, int w, int h,
                                 const std::function<Color(float x, float y)>& shade) {
    // Four bytes per pixel, row after row. In an image 270 wide, pixel 1 of row 2 starts at byte
    // (2 * 270 + 1) * 4 = 2164. The three shades used here mirror top to bottom, so the direction
    // of the rows doesn't show; a lopsided picture would depend on it.
    std::vector<uint8_t> px((size_t)w * h * 4);
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Sampling at pixel centres keeps the picture symmetric: with an even width the two
            // middle columns lie half a pixel either side of 0.5.
            const Color c = shade((i + 0.5f) / w, (j + 0.5f) / h);
            uint8_t* p = &px[((size_t)j * w + i) * 4];
            // Clamping comes before the cast because a value above 1 would wrap round in a byte.
            // Rounding turns 0.5 into 128 and 1 into 255.
            p[0] = (uint8_t)std::lround(Mathf::Clamp01(c.r) * 255);
            p[1] = (uint8_t)std::lround(Mathf::Clamp01(c.g) * 255);
            p[2] = (uint8_t)std::lround(Mathf::Clamp01(c.b) * 255);
            p[3] = (uint8_t)std::lround(Mathf::Clamp01(c.a) * 255);
        }
    return Sprites::FromPixels(name, w, h, std::move(px));
}

// The scope: black beyond a round lens, fine cross hairs with heavy posts towards the rim and a red dot.
std::shared_ptr<Sprite> ScopeSprite() {
    const int w = 270, h = 480;
    // 480 / 270 is about 1.78. Scaling y by it measures both axes in image widths, without which
    // the lens would come out as an ellipse on the tall image.
    const float aspect = (float)h / w;
    return Generate("SniperScope", w, h, [=](float x, float y) {
        const float dx = x - 0.5f, dy = (y - 0.5f) * aspect;  // in widths
        const float r = std::sqrt(dx * dx + dy * dy), lens = 0.47f;
        if (r > lens) return Color(0.02f, 0.02f, 0.03f, 1);
        // Rises from 0 at r = 0.435 to 1 at the lens edge, 0.47; inside 0.435 the glass stays
        // clear.
        const float rim = Mathf::Clamp01((r - (lens - 0.035f)) / 0.035f);
        if (r < 0.006f) return Color(1, 0.1f, 0.1f, 1);
        // One pixel in widths. The nearest pixel centres are 0.5 px off the axis, so the hair's
        // limit of 0.6 px gives a line two pixels wide; a limit under 0.5 would make it vanish.
        const float ax = std::fabs(dx), ay = std::fabs(dy), px = 1.0f / w;
        const bool post = (ax < 2.5f * px && ay > 0.26f) || (ay < 2.5f * px && ax > 0.26f);
        // The hair stops at r = 0.012, about 3 px from the middle, which leaves a clear gap around
        // the red dot of radius 0.006.
        const bool hair = (ax < 0.6f * px || ay < 0.6f * px) && r > 0.012f;
        bool dot = false;
        for (int k = 1; k <= 4; ++k) {
            // Range marks at 0.05, 0.1, 0.15 and 0.2 widths on both axes, in all four directions
            // because ax and ay are absolute. They end before the heavy posts begin at 0.26.
            const float m = 0.05f * k;
            dot = dot || (ax < 1.6f * px && std::fabs(ay - m) < 1.6f * px) || (ay < 1.6f * px && std::fabs(ax - m) < 1.6f * px);
        }
        if (post || hair || dot) return Color(0.02f, 0.02f, 0.03f, 0.92f);
        // Squaring makes the shadow start softly: halfway through the rim it is 0.85 * 0.25, about
        // 0.21, and it reaches 0.85 where the opaque black begins.
        return Color(0.02f, 0.02f, 0.03f, 0.85f * rim * rim);
    });
}

// Without the zoom: a faint darkening towards the screen's edges.
std::shared_ptr<Sprite> VignetteSprite() {
    return Generate("SniperVignette", 90, 160, [](float x, float y) {
        const float dx = (x - 0.5f) * 2, dy = (y - 0.5f) * 2;
        // The darkening begins where the weighted distance passes 0.55. A corner gives sqrt(1.4) -
        // 0.55 = 0.63, so an alpha of about 0.35; the middle of a side edge gets about 0.19.
        const float d = Mathf::Clamp01(std::sqrt(dx * dx * 0.8f + dy * dy * 0.6f) - 0.55f);
        return Color(0.03f, 0.02f, 0.06f, 0.55f * d);
    });
}

// The crosshair a press starts on: a ring with four ticks and a dot.
std::shared_ptr<Sprite> CrosshairSprite() {
    const int n = 128;
    return Generate("SniperCrosshair", n, n, [](float x, float y) {
        const float dx = (x - 0.5f) * 2, dy = (y - 0.5f) * 2, r = std::sqrt(dx * dx + dy * dy);
        const float line = 2.5f / n;
        const Color ink(1, 1, 1, 0.95f), edge(0.05f, 0.05f, 0.08f, 0.6f);
        // The order of the tests matters: the ring's white core is taken first, and the wider
        // second test then colours just the band left on both sides. The outline ends at 0.88 +
        // 0.0625 = 0.94, still inside the sprite.
        if (std::fabs(r - 0.88f) < line * 1.6f) return ink;
        if (std::fabs(r - 0.88f) < line * 3.2f) return edge;
        const bool tick = (std::fabs(dx) < line && std::fabs(dy) > 0.45f && std::fabs(dy) < 0.8f) ||
                          (std::fabs(dy) < line && std::fabs(dx) > 0.45f && std::fabs(dx) < 0.8f);
        if (tick) return ink;
        if (r < 0.06f) return Color(1, 0.2f, 0.2f, 1);
        return Color(0, 0, 0, 0);
    });
}

Image* ScreenImage(const std::string& name, Transform* parent, std::shared_ptr<Sprite> sprite) {
    RectTransform* rt = Stretch(name, parent);
    Image* img = rt->gameObject->AddComponent<Image>();
    img->SetSprite(std::move(sprite));
    img->raycastTarget = false;  // a finger on the sight is a finger on the rifle
    return img;
}

// Children are drawn in the order they are created, so the crosshair and hint lie over the
// vignette and scope. The AimController must exist already, since its radiusForAim is read here
// and its three image fields are filled.
void BuildSight(AimController* aim) {
    GameObject* go = CreateUIObject("SniperSight", nullptr);
    go->AddComponent<Canvas>()->SetSortingOrder(kSightSorting);
    go->AddComponent<CanvasScaler>();  // the touch input's scale: 100 units of it are one plane unit
    aim->focalAtNormal = ScreenImage("FocalNormal", go->transform, VignetteSprite());
    Image* scope = ScreenImage("FocalAim", go->transform, ScopeSprite());
    scope->SetAlpha(0);
    aim->focalAtAim = scope;
    // Radius to diameter, times 100 units per plane unit: a radius of 1.5 would give a crosshair
    // 300 units wide.
    const float d = aim->radiusForAim * 200.0f;
    RectTransform* cross = Node("AimPoint", go->transform, {0.5f, 0.5f}, {0, 0}, {d, d});
    Image* img = cross->gameObject->AddComponent<Image>();
    img->SetSprite(CrosshairSprite());
    img->raycastTarget = false;
    aim->aimPoint = img;
    RectTransform* hint = Node("Hint", go->transform, {0.5f, 0}, {0, 150}, {900, 80});
    Text* t = Label(hint->transform, "PRESS THE SIGHT TO ZOOM, DRAG TO AIM, LET GO TO SHOOT", 30, palette::mist,
                    TextAnchor::MiddleCenter, true);
    t->raycastTarget = false;
    // The three images start switched off, while the hint stays on. The scope also has alpha 0, so
    // activating it alone doesn't show it.
    for (Graphic* g : {aim->aimPoint.get(), aim->focalAtNormal.get(), aim->focalAtAim.get()}) g->gameObject->SetActive(false);
}

// The bullet camera: a bullet at the muzzle and a rig with its own camera, over the main one while it flies.
BulletCinema* BuildBulletCinema(Transform* root) {
    GameObject* go = GameObject::Create("BulletCinema", root);
    GameObject* bullet = GameObject::Create("Bullet", go->transform);
    // The bullet starts at z = -60 + 1.2 = -58.8, a little below the eye at y = 6.8.
    bullet->transform->SetPosition(Vector3(0, SniperScene::RifleHeight - 0.2f, SniperScene::RifleZ + kMuzzleAhead));
    shapes::Shape(PrimitiveType::Capsule, "Slug", bullet->transform, Vector3::zero(), Vector3(0.05f, 0.09f, 0.05f),
                  Color(0.95f, 0.75f, 0.3f))
        ->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    GameObject* trail = shapes::Shape(PrimitiveType::Cylinder, "Trail", bullet->transform, Vector3(0, 0, -0.6f),
                                      Vector3(0.02f, 0.55f, 0.02f), Color(1, 1, 1, 0.45f), shapes::Unlit);
    trail->transform->SetLocalEulerAngles(Vector3(90, 0, 0));
    // Three levels, so that the rig, the offset and the camera's own place, 0.7 behind and 0.12
    // above, can be changed separately. BulletCinema gets the first two.
    GameObject* rig = GameObject::Create("BulletCamera", go->transform);
    GameObject* offset = GameObject::Create("Offset", rig->transform);
    GameObject* camGo = GameObject::Create("Camera", offset->transform);
    camGo->transform->SetLocalPosition(Vector3(0, 0.12f, -0.7f));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->depth = 1;  // over the main camera
    cam->fieldOfView = 50;
    cam->nearClipPlane = 0.05f;
    cam->farClipPlane = 150;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.58f, 0.8f, 0.95f);
    ConstructionScope scope(go);
    BulletCinema* cinema = go->AddComponent<BulletCinema>();
    cinema->bulletGO = bullet;
    cinema->cameraContainer = rig;
    cinema->cameraOffset = offset->transform;
    cinema->speed = 32;  // a shot down the field lands in one to two seconds
    return cinema;
}

void BuildContent(RoundSceneKit& kit) {
    // The crowd's bots are found by this name, so it must equal crowd.botPrefab in Def.
    RegisterRoundPrefab("Gamer_RedGreenSniper", BuildRunnerBot);
    Transform* world = kit.world->transform;
    RedLightScene::BuildField(world);
    BossController* boss = RedLightScene::BuildDoll(world);
    boss->isSniperMode = true;
    boss->totalTime = SniperScene::RoundSeconds;
    RedLightScene::BuildGuards(world, boss);
    BuildTower(world);
    BuildBystanders(world);
    {
        // The bystanders' clock: it runs with the doll's, in Play only.
        GameObject* go = GameObject::Create("Clock");
        // The braces close this scope once the clock's fields are set, before the rig is built.
        ConstructionScope scope(go);
        TimeCoundownBase* clock = go->AddComponent<TimeCoundownBase>();
        clock->totalTime = SniperScene::RoundSeconds;
        clock->startAt = GameState::Play;
    }

    GameObject* rig = GameObject::Create("SniperRig", world);
    rig->tag = GameTags::Sniper;
    // From 7 m up, a pitch of 11 degrees meets the sand about 36 m ahead, near z = -24.
    rig->transform->SetPosition(Vector3(0, SniperScene::RifleHeight, SniperScene::RifleZ));
    rig->transform->SetEulerAngles(Vector3(11, 0, 0));  // looking down the field at the crowd
    // Horizon is a child of Vertical, so it takes on both turns. Camera and rifle hang from it and
    // therefore move as one; the bullet camera hangs from the world, so aiming doesn't drag it
    // along.
    GameObject* vertical = GameObject::Create("Vertical", rig->transform);
    GameObject* horizon = GameObject::Create("Horizon", vertical->transform);
    kit.cameraMount = horizon->transform;
    WeaponGO* rifle = BuildRifle(horizon->transform);
    BulletCinema* cinema = BuildBulletCinema(world);

    ConstructionScope scope(rig);
    AimController* aim = rig->AddComponent<AimController>();
    aim->verticleTf = vertical->transform;
    aim->horizonTf = horizon->transform;
    aim->minYAngle = -24;
    aim->maxYAngle = 24;
    aim->minXAngle = -14;  // up to the doll's head
    aim->maxXAngle = 18;   // down to the near edge of the start zone
    // A mask with one bit per layer, not a layer number: shots can meet gamers and scenery.
    aim->targetLayer = (1 << GameLayers::Player) | (1 << GameLayers::Envi);
    aim->weaponGO = rifle;
    aim->bulletCinema = cinema;
    aim->cinemaAtHeadShoot = true;  // the wave's last target falls in slow motion
    BuildSight(aim);
}

}  // namespace

RoundSceneDef SniperScene::Def() {
    RoundSceneDef def = DefaultRoundSceneDef(SceneName);
    def.hud = RoundHudKind::RedLight;
    def.stick = false;
    def.crowd.botPrefab = "Gamer_RedGreenSniper";
    // With half sizes of 7.5 the crowd covers x from -7.5 to 7.5 and z from -47.5 to -32.5, which
    // takes in the first three bystanders.
    def.crowd.centre = Vector3(0, 0, -40);  // the start zone
    def.crowd.halfX = def.crowd.halfZ = 7.5f;
    return def;
}

// Def runs now, but BuildContent is passed on as a function and isn't called here.
void SniperScene::Register(int buildIndex) { RegisterRoundScene(Def(), BuildContent, buildIndex); }
