/*
 * Builds the scene where the player furnishes rooms, plus the buttons that lead from the menu into
 * it and back. Each room is a RoomSpec whose furniture is a list of build functions; BuildRoom
 * turns it into a diorama, a zoom collider and its pieces of the shared canvas, and wires them
 * into one RoomUpgrade. The camera, the canvas and the locked paint are made before the rooms
 * because BuildRoom takes them, and CameraUpgradeManager is added last. WorldAnchoredUI links the
 * two sides by moving canvas elements with points in the rooms. The menu buttons are built
 * separately, on objects the caller passes in.
 */
#include "scenes/meta/UpgradeRoomScene.h"

// Sections: the pieces of furniture · the rooms · the purchase canvases · the scene · the way in and out.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/CameraUpgradeManager.h"
#include "core/GameUIManager.h"
#include "core/ItemUpgrade.h"
#include "core/RoomUpgrade.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "gameplay/round/GameLayers.h"
#include "scenes/content/GameplayContent.h"
#include "scenes/kit/Shapes.h"
#include "scenes/screens/ScreenKit.h"
#include "ui/UIMainScreen.h"

using namespace engine;
using namespace screenkit;

namespace {

// ---- the pieces of furniture ----

// One part of an item: a primitive under the item's root (a direct child, so the item finds it).
void Part(Transform* root, PrimitiveType type, Vector3 pos, Vector3 size, Color c) {
    // No flags are passed, so furniture has no collider and cannot stop a touch ray on its way to
    // the room's zoom box.
    shapes::Shape(type, "Part", root, pos, size, c);
}

using Build = std::function<void(Transform*)>;
// A piece of furniture as data. The name ends up in the item's object name, as in "Kitchen_Stove".
// The build function works around the item's own origin, with y 0 at floor level, so a piece can
// be moved by changing its position alone.
struct ItemDef {
    const char* name;
    Vector3 at;  // in the room
    Build build;
};

const Color kWood(0.66f, 0.45f, 0.28f), kDarkWood(0.42f, 0.27f, 0.17f), kSteel(0.72f, 0.74f, 0.78f),
    kBlack(0.16f, 0.16f, 0.2f), kWhite(0.95f, 0.95f, 0.93f);

// The order of the list is the buying order, because BuildRoom adds the items to the holder in
// this order. Positions are local to a floor 7 by 7 metres, with the back wall at positive z, the
// side wall at negative x and the camera at negative z.
std::vector<ItemDef> LivingRoom() {
    return {
        {"Rug", {0, 0, 0.3f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cylinder, {0, 0.02f, 0}, {3.4f, 0.02f, 2.4f}, Color(0.85f, 0.3f, 0.35f));
             // The inner disc sits 0.01 higher than the outer one; at the same height the two
             // would flicker.
             Part(t, PrimitiveType::Cylinder, {0, 0.03f, 0}, {2.4f, 0.02f, 1.6f}, Color(0.98f, 0.8f, 0.5f));
         }},
        {"Sofa", {0, 0, 2.0f},
         [](Transform* t) {
             const Color c(0.3f, 0.55f, 0.85f);
             Part(t, PrimitiveType::Cube, {0, 0.3f, 0}, {2.6f, 0.45f, 0.9f}, c);
             Part(t, PrimitiveType::Cube, {0, 0.75f, 0.35f}, {2.6f, 0.7f, 0.25f}, c);
             // The arms are a darker shade of the sofa's colour. The fourth factor stays 1 because
             // Paint switches to blending as soon as alpha drops below 1.
             Part(t, PrimitiveType::Cube, {-1.35f, 0.5f, 0}, {0.25f, 0.6f, 0.9f}, c * Color(0.85f, 0.85f, 0.85f, 1));
             Part(t, PrimitiveType::Cube, {1.35f, 0.5f, 0}, {0.25f, 0.6f, 0.9f}, c * Color(0.85f, 0.85f, 0.85f, 1));
             // The seat's top is at 0.525 and the cushions start at 0.52, so they sink in slightly
             // and no gap shows.
             Part(t, PrimitiveType::Cube, {-0.6f, 0.58f, -0.05f}, {1.1f, 0.12f, 0.75f}, Color(0.45f, 0.7f, 0.95f));
             Part(t, PrimitiveType::Cube, {0.6f, 0.58f, -0.05f}, {1.1f, 0.12f, 0.75f}, Color(0.45f, 0.7f, 0.95f));
         }},
        {"Television", {0, 0, -2.2f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.3f, 0}, {1.8f, 0.6f, 0.5f}, kDarkWood);
             Part(t, PrimitiveType::Cube, {0, 1.15f, 0}, {1.6f, 0.95f, 0.08f}, kBlack);
             // The picture fills z -0.06 to -0.04, lying on the front face of the black case at
             // -0.04, on the camera's side.
             Part(t, PrimitiveType::Cube, {0, 1.15f, -0.05f}, {1.45f, 0.8f, 0.02f}, Color(0.35f, 0.75f, 0.95f));
         }},
        {"Lamp", {2.3f, 0, 2.2f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cylinder, {0, 0.03f, 0}, {0.4f, 0.03f, 0.4f}, kBlack);
             Part(t, PrimitiveType::Cylinder, {0, 0.8f, 0}, {0.06f, 0.8f, 0.06f}, kSteel);
             Part(t, PrimitiveType::Cone, {0, 1.55f, 0}, {0.6f, 0.45f, 0.6f}, Color(1, 0.86f, 0.5f));
         }},
        {"Plant", {-2.4f, 0, 2.2f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cylinder, {0, 0.25f, 0}, {0.5f, 0.25f, 0.5f}, Color(0.85f, 0.45f, 0.3f));
             Part(t, PrimitiveType::Sphere, {0, 0.85f, 0}, {0.8f, 0.9f, 0.8f}, Color(0.3f, 0.65f, 0.3f));
             Part(t, PrimitiveType::Sphere, {0.2f, 1.3f, 0.1f}, {0.5f, 0.55f, 0.5f}, Color(0.38f, 0.75f, 0.35f));
         }},
    };
}

// The buying order again follows the list. Table and Chairs are separate purchases that share one
// position, so moving one means moving the other by the same amount.
std::vector<ItemDef> Kitchen() {
    return {
        {"Fridge", {-2.3f, 0, 2.1f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 1.0f, 0}, {1.0f, 2.0f, 0.9f}, kWhite);
             // The body's front face is at z -0.45; the handle and the seam between the doors
             // reach past it, otherwise they would be buried in the body.
             Part(t, PrimitiveType::Cube, {0.38f, 1.3f, -0.47f}, {0.06f, 0.5f, 0.05f}, kSteel);
             Part(t, PrimitiveType::Cube, {0, 1.32f, -0.46f}, {0.98f, 0.03f, 0.02f}, kSteel);
         }},
        {"Stove", {-0.7f, 0, 2.2f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.45f, 0}, {1.1f, 0.9f, 0.8f}, kSteel);
             Part(t, PrimitiveType::Cube, {0, 0.45f, -0.41f}, {0.8f, 0.45f, 0.02f}, kBlack);
             // Four hobs, one for each pair of x and z, centred just above the stove's top at 0.9.
             for (float x : {-0.25f, 0.25f})
                 for (float z : {-0.18f, 0.18f})
                     Part(t, PrimitiveType::Cylinder, {x, 0.91f, z}, {0.28f, 0.02f, 0.28f}, kBlack);
         }},
        {"Table", {0.6f, 0, -0.3f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.78f, 0}, {1.8f, 0.08f, 1.1f}, kWood);
             // Four legs from the floor up to 0.76, which run 0.02 into the table top, whose
             // underside is at 0.74.
             for (float x : {-0.8f, 0.8f})
                 for (float z : {-0.45f, 0.45f})
                     Part(t, PrimitiveType::Cube, {x, 0.38f, z}, {0.08f, 0.76f, 0.08f}, kDarkWood);
             Part(t, PrimitiveType::Cylinder, {0, 0.9f, 0}, {0.35f, 0.08f, 0.35f}, Color(0.95f, 0.35f, 0.3f));
         }},
        {"Chairs", {0.6f, 0, -0.3f},
         [](Transform* t) {
             // The offsets are measured from the table's centre: its top ends at 0.9 and each seat
             // starts at 1.1, which leaves 0.2 between them.
             for (float x : {-1.35f, 1.35f}) {
                 Part(t, PrimitiveType::Cube, {x, 0.45f, 0}, {0.5f, 0.08f, 0.5f}, Color(0.95f, 0.75f, 0.3f));
                 // The back goes on the side away from the table: at x -1.57 for the left chair
                 // and 1.57 for the right one.
                 Part(t, PrimitiveType::Cube, {x + (x < 0 ? -0.22f : 0.22f), 0.75f, 0}, {0.06f, 0.6f, 0.5f},
                      Color(0.95f, 0.75f, 0.3f));
                 Part(t, PrimitiveType::Cube, {x, 0.22f, 0}, {0.08f, 0.44f, 0.08f}, kDarkWood);
             }
         }},
        {"Shelf", {2.3f, 0, 2.3f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.9f, 0}, {1.2f, 1.8f, 0.45f}, kWood);
             Part(t, PrimitiveType::Cube, {-0.25f, 1.35f, -0.1f}, {0.3f, 0.3f, 0.25f}, Color(0.3f, 0.6f, 0.9f));
             Part(t, PrimitiveType::Cylinder, {0.25f, 0.75f, -0.1f}, {0.25f, 0.2f, 0.25f}, Color(0.9f, 0.4f, 0.5f));
         }},
    };
}

// Five pieces, in buying order like the other rooms.
std::vector<ItemDef> Gym() {
    return {
        {"Mat", {0, 0, 0},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.03f, 0}, {3.2f, 0.06f, 2.0f}, Color(0.25f, 0.6f, 0.55f));
         }},
        {"Treadmill", {-1.8f, 0, 1.8f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.15f, 0}, {0.9f, 0.3f, 1.8f}, kBlack);
             // The belt starts at 0.3, exactly the top of the black base, and is a little smaller,
             // so the base shows as a frame.
             Part(t, PrimitiveType::Cube, {0, 0.31f, 0}, {0.75f, 0.02f, 1.6f}, Color(0.3f, 0.3f, 0.34f));
             for (float x : {-0.4f, 0.4f})
                 Part(t, PrimitiveType::Cylinder, {x, 0.7f, 0.75f}, {0.06f, 0.6f, 0.06f}, kSteel);
             Part(t, PrimitiveType::Cube, {0, 1.3f, 0.75f}, {0.9f, 0.2f, 0.15f}, Color(0.95f, 0.4f, 0.3f));
         }},
        {"PunchingBag", {1.9f, 0, 1.9f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cylinder, {0, 2.3f, 0}, {0.05f, 0.35f, 0.05f}, kSteel);
             Part(t, PrimitiveType::Capsule, {0, 1.3f, 0}, {0.55f, 0.7f, 0.55f}, Color(0.85f, 0.2f, 0.2f));
         }},
        {"Bench", {0.2f, 0, -0.6f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.45f, 0}, {0.45f, 0.1f, 1.5f}, Color(0.2f, 0.3f, 0.6f));
             // The legs end at 0.44, inside the bench, whose underside is at 0.4.
             for (float z : {-0.6f, 0.6f}) Part(t, PrimitiveType::Cube, {0, 0.22f, z}, {0.35f, 0.44f, 0.1f}, kSteel);
             Part(t, PrimitiveType::Cylinder, {0, 1.05f, 0.55f}, {0.04f, 0.9f, 0.04f}, kSteel);
             for (float x : {-0.9f, 0.9f})
                 Part(t, PrimitiveType::Cylinder, {x, 1.05f, 0.55f}, {0.4f, 0.06f, 0.4f}, kBlack);
         }},
        {"Dumbbells", {-2.2f, 0, -1.6f},
         [](Transform* t) {
             Part(t, PrimitiveType::Cube, {0, 0.35f, 0}, {1.1f, 0.7f, 0.45f}, kDarkWood);
             // Two dumbbells on a rack 0.7 high. For x 0.3 the heads sit at 0.18 and 0.42, and the
             // bar, 0.24 long, reaches from the middle of one to the middle of the other.
             for (float x : {-0.3f, 0.3f}) {
                 Part(t, PrimitiveType::Sphere, {x - 0.12f, 0.78f, 0}, {0.18f, 0.18f, 0.18f}, kBlack);
                 Part(t, PrimitiveType::Sphere, {x + 0.12f, 0.78f, 0}, {0.18f, 0.18f, 0.18f}, kBlack);
                 Part(t, PrimitiveType::Cube, {x, 0.78f, 0}, {0.24f, 0.05f, 0.05f}, kSteel);
             }
         }},
    };
}

// ---- the purchase canvases ----

// Keeps a screen element over a point of the room, wherever the camera flies; hidden when the point is behind it.
class WorldAnchoredUI : public Behaviour {
public:
    Ref<Transform> target;
    // Added in world axes to the target's position, so it does not turn with the target.
    Vector3 offset;
    Ref<Camera> camera;

protected:
    // Runs after the frame's Update calls, so camera movement made there is already counted and
    // the element does not trail a frame behind.
    void LateUpdate() override {
        RectTransform* rt = gameObject->GetComponent<RectTransform>();
        // With a part missing the element simply stays at its last place.
        if (!rt || !target || !camera) return;
        const Vector3 s = camera->WorldToScreenPoint(target->position() + offset);
        Canvas* canvas = gameObject->GetComponentInParent<Canvas>();
        // The projected point is in screen pixels, the canvas in its own scaled units: at scale
        // factor 2, pixel 600 becomes canvas position 300. Without a canvas the two are taken as
        // equal.
        const float k = canvas ? canvas->scaleFactor() : 1.0f;
        rt->SetCanvasPosition(Vector2(s.x / k, s.y / k));
        // Hides through alpha and leaves the object active; an inactive object would get no
        // further LateUpdate and could not show itself again. Without a CanvasGroup the element
        // stays visible, which is why BuildRoom adds one to both of its anchored elements.
        if (CanvasGroup* g = gameObject->GetComponent<CanvasGroup>()) g->SetAlpha(s.z > 0 ? 1.0f : 0.0f);
    }
};

// One room as data. The name serves as an identifier: it goes into the object names, the zoom
// collider and RoomUpgrade::roomName, while the title is just the text on the progress pill.
struct RoomSpec {
    const char* name;  // the room's word, its collider's name
    const char* title;
    // Floors are 7 wide, so the centres at -9, 0 and 9 leave 2 metres between neighbours; a wider
    // floor needs wider spacing.
    float x;            // the room's centre along x
    Color floor, wall;
    std::vector<ItemDef> items;
};

// A round button with an icon and a caption under it.
Button* IconButton(Transform* parent, const std::string& name, Vector2 anchor, Vector2 pos, Color disc,
                   Glyph glyph, const std::string& caption) {
    RectTransform* rt = Node(name, parent, anchor, pos, {150, 150});
    Image* img = rt->gameObject->AddComponent<Image>();
    img->SetSprite(Icon(glyph, disc, 128));
    Button* b = rt->gameObject->AddComponent<Button>();
    // Hangs from the bottom edge of the disc, so it stays below the icon whatever the button's
    // anchor.
    RectTransform* cap = Node("Caption", rt->transform, {0.5f, 0}, {0, -28}, {260, 48});
    Text* t = Label(cap->transform, caption, 34, Color::white(), TextAnchor::MiddleCenter, true);
    // Keeps the caption out of hit testing, so the button's own image takes the taps.
    t->raycastTarget = false;
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.5f};
    sh->effectDistance = {0, -3};
    return b;
}

// The menu's way in: a house on a green disc.
Button* HouseButton(Transform* parent) {
    // Hung from the top left corner of the menu, with the same size and caption layout as
    // IconButton.
    RectTransform* rt = Node("UpgradeRoomButton", parent, {0, 1}, {110, -520}, {150, 150});
    Image* img = rt->gameObject->AddComponent<Image>();
    img->SetSprite(Icon(
        [](Vector2 p) {
            // The picture is a signed function, negative inside. The roof is a triangle with its
            // tip at y 0.52 and its base at y 0.08, where it is about 0.49 wide to each side.
            const float roof = std::max(std::fabs(p.x) * 0.9f + p.y - 0.52f, -(p.y - 0.08f));
            // The walls reach 0.36 to each side, from y -0.5 up to 0.1, and so overlap the roof's
            // base and leave no seam.
            const float walls = std::max(std::fabs(p.x) - 0.36f, std::fabs(p.y + 0.2f) - 0.3f);
            const float door = std::max(std::fabs(p.x) - 0.1f, std::fabs(p.y + 0.33f) - 0.17f);
            // The min joins roof and walls, the max with the negated door cuts the door out. At
            // (0, -0.3) the walls give -0.2 and the door -0.1, so the result is max(-0.2, 0.1) =
            // 0.1: outside, and the disc shows through.
            return std::max(std::min(roof, walls), -door);
        },
        palette::mint, 128));
    Button* b = rt->gameObject->AddComponent<Button>();
    RectTransform* cap = Node("Caption", rt->transform, {0.5f, 0}, {0, -28}, {260, 48});
    Text* t = Label(cap->transform, "ROOMS", 34, Color::white(), TextAnchor::MiddleCenter, true);
    t->raycastTarget = false;
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.5f};
    sh->effectDistance = {0, -3};
    return b;
}

// ---- the rooms ----

RoomUpgrade* BuildRoom(const RoomSpec& spec, Transform* world, Transform* ui, Camera* camera,
                       const MaterialPtr& locked) {
    const Kit& kit = Kit::Get();
    GameObject* room = GameObject::Create(std::string("Room_") + spec.name, world);
    // Placed before the children are added, whose positions are then local to the room.
    room->transform->SetPosition(Vector3(spec.x, 0, 0));
    Transform* R = room->transform;
    // The diorama: a floor with a rim, a back and a side wall cut away towards the camera.
    shapes::Shape(PrimitiveType::Cube, "Floor", R, {0, -0.1f, 0}, {7, 0.2f, 7}, spec.floor, shapes::Ground);
    shapes::Shape(PrimitiveType::Cube, "Rim", R, {0, -0.25f, 0}, {7.3f, 0.1f, 7.3f}, spec.wall * Color(0.7f, 0.7f, 0.7f, 1));
    shapes::Shape(PrimitiveType::Cube, "BackWall", R, {0, 1.6f, 3.6f}, {7.2f, 3.2f, 0.2f}, spec.wall);
    shapes::Shape(PrimitiveType::Cube, "SideWall", R, {-3.6f, 1.6f, 0}, {0.2f, 3.2f, 7.2f}, spec.wall * Color(0.9f, 0.9f, 0.9f, 1));
    // Stands slightly out of the back wall's inner face at z 3.5, or the wall would cover it.
    // Unlit paint keeps it bright in the shade.
    shapes::Shape(PrimitiveType::Cube, "Window", R, {1.2f, 1.9f, 3.48f}, {1.8f, 1.1f, 0.05f}, Color(0.7f, 0.88f, 1.0f), shapes::Unlit);

    // The items, in buying order, each a direct child of the room's item holder.
    GameObject* holder = GameObject::Create("Items", R);
    for (const ItemDef& def : spec.items) {
        GameObject* item = GameObject::Create(std::string(spec.name) + "_" + def.name, holder->transform);
        item->transform->SetLocalPosition(def.at);
        // The parts hang under a child of their own, which ItemUpgrade gets as its
        // parentTransform, so the look can be handled apart from the item object that carries the
        // component.
        GameObject* visual = GameObject::Create("Visual", item->transform);
        def.build(visual->transform);
        // Opened once the parts exist, so ItemUpgrade wakes with its furniture and both fields in
        // place.
        ConstructionScope scope(item);
        auto* up = item->AddComponent<ItemUpgrade>();
        up->parentTransform = visual->transform;
        // One material object shared by the items of all three rooms; changing it in one place
        // would change every locked piece.
        up->materialLock = locked;
    }

    // The zoom collider on the room layer, named after the room, with the camera's spot in the room.
    GameObject* zoom = GameObject::Create(spec.name, R);
    zoom->layer = GameLayers::Room;
    zoom->transform->SetLocalPosition({0, 1.5f, 0});
    auto* box = zoom->AddComponent<BoxCollider>();
    box->isTrigger = true;
    // Centred at 1.5 and 3 high, the box spans the room from floor to height 3, so a touch on
    // furniture or empty floor counts for the room.
    box->size = {7, 3, 7};
    GameObject* spot = GameObject::Create("CameraPosition", zoom->transform);
    // A world position, hence the added spec.x: without it the spots of the three rooms would
    // coincide at x 0.
    spot->transform->SetPosition(Vector3(spec.x, 7.8f, -7.6f));

    // The marker over a room with something left to buy: a gold arrow that bobs.
    GameObject* marker = GameObject::Create("UpgradeIcon", R);
    marker->transform->SetLocalPosition({0, 4.2f, 0});
    // The negative height turns the cone upside down, so the arrow points at the room and the stem
    // sits on its broad end.
    shapes::Shape(PrimitiveType::Cone, "Arrow", marker->transform, {0, 0, 0}, {0.8f, -0.7f, 0.8f},
                  palette::gold, shapes::Unlit);
    shapes::Shape(PrimitiveType::Cube, "Stem", marker->transform, {0, 0.65f, 0}, {0.35f, 0.6f, 0.35f}, palette::gold,
                  shapes::Unlit);

    // The upgrade effect: golden sparks.
    GameObject* fxGo = GameObject::Create("UpgradeFx", R);
    ParticleSystem* fx = GameplayContent::Burst(fxGo, Color(1, 0.95f, 0.5f), Color(1, 0.7f, 0.2f), 40, 5, 1.0f, 0.3f);
    fx->shape.radius = 0.5f;

    // The purchase canvas: over the next item, a coin button or, short of coins, a video button.
    GameObject* anchorGo = GameObject::Create("CanvasTransform", R);
    // A child of the shared canvas and not of the room, hence the room's name in its own. The
    // position given is a start value that WorldAnchoredUI overwrites.
    RectTransform* panel = Node(std::string("Buy_") + spec.name, ui, {0, 0}, {0, 0}, {420, 170});
    panel->gameObject->AddComponent<CanvasGroup>();
    auto* follow = panel->gameObject->AddComponent<WorldAnchoredUI>();
    follow->target = anchorGo->transform;
    follow->camera = camera;
    // Filled in by PillButton with the button's label, so the room can write the price into it
    // later.
    Text* cashPrice = nullptr;
    Button* cash = PillButton(panel->transform, "UpgradeByCash", {0.5f, 0.5f}, {0, 0}, {380, 130}, palette::mint,
                              &cashPrice);
    Image* coin = Node("Coin", cash->transform, {0, 0.5f}, {62, 0}, {80, 80})->gameObject->AddComponent<Image>();
    coin->SetSprite(CoinIcon());
    // The icon lies on top of the button and would otherwise catch the tap itself.
    coin->raycastTarget = false;
    Text* adsPrice = nullptr;
    // The same centre and size as the cash button. The two are alternatives that cover each other
    // when both are active, so both go to RoomUpgrade.
    Button* ads = PillButton(panel->transform, "UpgradeByAds", {0.5f, 0.5f}, {0, 0}, {380, 130}, palette::pink,
                             &adsPrice);
    Image* play = Node("Video", ads->transform, {0, 0.5f}, {62, 0}, {80, 80})->gameObject->AddComponent<Image>();
    play->SetSprite(Icon(Glyph::Play, palette::gold, 96));
    play->raycastTarget = false;

    // The room's progress over its marker, in the overview.
    RectTransform* infoRt = Node(std::string("Info_") + spec.name, ui, {0, 0}, {0, 0}, {360, 150});
    infoRt->gameObject->AddComponent<CanvasGroup>();
    auto* infoFollow = infoRt->gameObject->AddComponent<WorldAnchoredUI>();
    infoFollow->target = marker->transform;
    // Raises the pill above the arrow: the marker is at 4.2, so the followed point is at height
    // 5.4.
    infoFollow->offset = {0, 1.2f, 0};
    infoFollow->camera = camera;
    // Takes the palette's colour but its own alpha, so the room shows faintly through the pill.
    Image* pill = Panel("Pill", infoRt->transform, {0.5f, 0.5f}, {0, 0}, {340, 130}, Color(palette::night.r, palette::night.g, palette::night.b, 0.85f), kit.pill);
    pill->raycastTarget = false;
    Text* title = Label(pill->transform, spec.title, 36, Color::white(), TextAnchor::UpperCenter, true);
    // The title and the count both fill the pill; only their alignment, top for one and bottom for
    // the other, keeps them apart.
    GetRect(title)->StretchToParent(10, 14, 10, 0);
    Text* info = Label(pill->transform, "", 44, palette::gold, TextAnchor::LowerCenter, true);
    GetRect(info)->StretchToParent(10, 0, 10, 12);

    // Back to the overview, shown while the camera is in this room.
    Button* back = IconButton(ui, std::string("ZoomOut_") + spec.name, {0, 1}, {110, -330}, palette::sky, Glyph::Back,
                              "ROOMS");

    // The room component comes last: everything it is wired to exists by now, and it wakes with
    // its fields set when the function returns.
    ConstructionScope scope(room);
    auto* r = room->AddComponent<RoomUpgrade>();
    r->backButton = back;
    r->roomName = spec.name;
    r->parentTransform = holder->transform;
    r->canvasTransform = anchorGo->transform;
    r->upgradeButtonByCash = cash;
    r->upgradeByCashPrice = cashPrice;
    r->upgradeButtonByAds = ads;
    r->upgradeByCashInAdsPrice = adsPrice;
    r->updateFx = fx;
    r->upgradeIcon = marker;
    r->upgradeInfo = info;
    return r;
}

// ---- the scene ----

void BuildUpgradeRoom(Scene) {
    GameLayers::NameGameLayers();
    GameObject* world = GameObject::Create("World");

    GameObject* sun = GameObject::Create("Sun", world->transform);
    Light* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;
    light->shadows = LightShadows::Soft;
    sun->transform->SetEulerAngles(Vector3(50, -30, 0));

    // The ground the rooms stand on: a touch on it flies the camera back out.
    GameObject* ground = shapes::Shape(PrimitiveType::Cube, "ColiiderZoomOut", world->transform, {0, -0.45f, 2},
                                       {60, 0.5f, 40}, Color(0.62f, 0.82f, 0.6f), shapes::Solid);
    // Built with Solid and not Ground because Ground would put it on the Envi layer; it has to be
    // on the Room layer to fall within the manager's roomLayer mask.
    ground->layer = GameLayers::Room;

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = GameTags::MainCamera;
    // From a height of 16, looking 46 degrees down, the centre of the view meets the floor about
    // half a metre in front of the middle room's centre.
    camGo->transform->SetPosition(Vector3(0, 16, -16));
    camGo->transform->SetEulerAngles(Vector3(46, 0, 0));
    Camera* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 55;
    cam->farClipPlane = 120;
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = Color(0.99f, 0.86f, 0.74f);

    // Touches measured in world units by a fixed orthographic view of the screen (it draws nothing).
    GameObject* touchGo = GameObject::Create("TouchCamera");
    Camera* touch = touchGo->AddComponent<Camera>();
    touch->orthographic = true;
    // Half the height of the view, so a drag over the full screen height measures 10 units,
    // however far the main camera has flown.
    touch->orthographicSize = 5;
    // Switched off so that it does not render; it serves only to convert screen points.
    touch->SetEnabled(false);
    GameObject* anchor = GameObject::Create("PanAnchor", world->transform);
    // The same point as the main camera's start above; change the two together.
    anchor->transform->SetPosition(Vector3(0, 16, -16));

    GameObject* canvasGo = CreateUIObject("RoomCanvas");
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(5);  // under the main scene's screens
    canvasGo->AddComponent<CanvasScaler>();

    // The alpha of 0.55 makes Paint blend it, so locked furniture looks like a pale ghost. It is
    // created once and passed to each room.
    const MaterialPtr locked = shapes::Paint(Color(0.55f, 0.62f, 0.78f, 0.55f), true);
    const RoomSpec rooms[] = {
        {"LivingRoom", "LIVING ROOM", -9, Color(0.93f, 0.84f, 0.7f), Color(0.98f, 0.72f, 0.72f), LivingRoom()},
        {"Kitchen", "KITCHEN", 0, Color(0.9f, 0.9f, 0.92f), Color(0.7f, 0.86f, 0.95f), Kitchen()},
        {"Gym", "GYM", 9, Color(0.78f, 0.8f, 0.86f), Color(0.82f, 0.92f, 0.72f), Gym()},
    };
    // The rooms take the camera for their anchored elements, so it has to exist before this loop.
    for (const RoomSpec& spec : rooms) BuildRoom(spec, world->transform, canvasGo->transform, cam, locked);

    // Keeps the manager from waking before its cameras, limits and layers are set, with the rooms
    // already standing.
    ConstructionScope scope(camGo);
    auto* manager = camGo->AddComponent<CameraUpgradeManager>();
    manager->touchCamera = touch;
    manager->anchor = anchor->transform;
    manager->moveArea = Vector3(18, 0, 8);
    manager->scaleSpeed = 1.2f;
    // Layer numbers are shifted into bit masks: layer n becomes the value with only bit n set.
    manager->roomLayer = 1 << GameLayers::Room;
    manager->uiLayer = 1 << GameLayers::RoomUI;
    manager->zoomInMode = MouseState::Release;
}

}  // namespace

void RegisterUpgradeRoomScene(int buildIndex) {
    // A repeated call changes nothing, so the build index of the first one stays.
    if (!SceneManager::HasScene(UpgradeRoomScene::SceneName))
        SceneManager::RegisterScene(UpgradeRoomScene::SceneName, buildIndex, BuildUpgradeRoom);
}

// ---- the way in and out ----

void BuildUpgradeRoomWays(GameObject* menuCanvas, GameObject* upgradeScreen) {
    // In: a house button on the menu, under the daily reward's gift.
    if (UIMainScreen* menu = menuCanvas ? menuCanvas->GetComponentInChildren<UIMainScreen>(true) : nullptr) {
        // A child of the menu screen, so it appears and disappears with the menu.
        Button* rooms = HouseButton(menu->transform);
        // The manager is looked up at the moment of the tap instead of being captured, so the
        // button keeps no pointer that could go stale; with no manager the tap does nothing.
        rooms->onClick.AddListener([] {
            if (GameUIManager* flow = GameUIManager::instance()) flow->UpgradeRoomClick();
        });
    }
    // Out: the overlay over the room carries the way back to the menu.
    if (!upgradeScreen) return;
    // A child of the upgrade screen, so it is shown and hidden with it. Without that screen the
    // function has already returned, while the menu's button above is built regardless.
    GameObject* canvasGo = CreateUIObject("UpgradeCanvas", upgradeScreen->transform);
    // Above the room canvas at 5, so this overlay is drawn over the purchase panels.
    canvasGo->AddComponent<Canvas>()->SetSortingOrder(20);
    canvasGo->AddComponent<CanvasScaler>();
    // In the same column as the rooms' own back buttons, 200 units higher, so leaving a room and
    // leaving the scene stay two separate buttons.
    Button* home = IconButton(canvasGo->transform, "BackToMenu", {0, 1}, {110, -130}, palette::pink, Glyph::Back,
                              "MENU");
    home->onClick.AddListener([] {
        if (GameUIManager* flow = GameUIManager::instance()) flow->IdleClick();
    });
    RectTransform* title = Node("Title", canvasGo->transform, {0.5f, 1}, {0, -130}, {700, 110});
    Text* t = Label(title->transform, "UPGRADE ROOMS", 66, Color::white(), TextAnchor::MiddleCenter, true);
    auto* sh = t->gameObject->AddComponent<Shadow>();
    sh->effectColor = {0, 0, 0, 0.45f};
    sh->effectDistance = {0, -5};
    RectTransform* hint = Node("Hint", canvasGo->transform, {0.5f, 0}, {0, 300}, {960, 70});
    Text* h = Label(hint->transform, "Drag to look around, tap a room to furnish it", 38,
                    Color(palette::ink.r, palette::ink.g, palette::ink.b, 0.8f), TextAnchor::MiddleCenter);
    // The hint is 960 units wide, and with hit testing on it would catch drags that start on it.
    h->raycastTarget = false;
}
