/*
 * Builds the game's figures and props from coloured primitives. For a figure, NewFigure creates
 * the skeleton and records each bone's rest matrix and the scale, Cached fills a Body or reuses
 * the finished mesh for that name, and Finish adds the skinned renderer and the animator. That
 * order matters, because filling a Body needs the rest matrices. Props go through PropBuilder
 * instead, which has no bones, and share meshes by name. RegisterModelPrefabs puts the builders
 * behind prefab names, so nothing is built until a prefab's build function is called.
 */
#include "engine/anim/CharacterModels.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/Rig.h"
#include "engine/core/Prefab.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"

namespace engine {

namespace {

using B = HumanBone;

// ---- palette ----
constexpr Color kInk{0.07f, 0.07f, 0.09f};
constexpr Color kWhite{0.96f, 0.96f, 0.94f};
constexpr Color kBlush{0.96f, 0.55f, 0.55f};
constexpr Color kMouth{0.45f, 0.16f, 0.16f};
constexpr Color kSole{0.25f, 0.25f, 0.28f};

// ---- primitives by size ----

// A part gets the facets its size needs: a figure is at most a few hundred pixels tall on a phone, so the
// head needs eight sides and an eye four. Full-resolution primitives cost fifteen times the triangles for the
// same picture, and the software rasteriser pays for every one of them.
int SizeStep(float size) { return size >= 0.3f ? 0 : size >= 0.12f ? 1 : size >= 0.05f ? 2 : 3; }

// Returns a shared mesh for this shape and size step, built on first use. Callers must copy it
// before changing it, as Body::Add does. The shape's enum value is the row index, so it must stay
// below 8.
MeshPtr Facets(PrimitiveType t, float size) {
    static MeshPtr cache[8][4];
    const int step = SizeStep(size);
    MeshPtr& m = cache[(int)t][step];
    if (m) return m;
    switch (t) {
        case PrimitiveType::Sphere: {
            // Each table is indexed by the step from SizeStep. The player's head, 0.47 wide, takes
            // step 0 and gets 8 by 5; the glint in the eye, 0.018 wide, takes step 3 and gets 4 by
            // 2.
            constexpr int lon[] = {8, 6, 5, 4}, lat[] = {5, 4, 3, 2};
            m = Primitives::Sphere(0.5f, lon[step], lat[step]);
            break;
        }
        case PrimitiveType::Capsule: {
            constexpr int lon[] = {8, 6, 6, 5}, caps[] = {2, 2, 1, 1};
            m = Primitives::Capsule(0.5f, 2.0f, lon[step], caps[step]);
            break;
        }
        case PrimitiveType::Cylinder: {
            constexpr int seg[] = {12, 8, 6, 5};
            m = Primitives::Cylinder(0.5f, 2.0f, seg[step]);
            break;
        }
        case PrimitiveType::Cone: {
            constexpr int seg[] = {8, 6, 5, 4};
            m = Primitives::Cone(0.5f, 1.0f, seg[step]);
            break;
        }
        default:
            // Shapes without a table have one level of detail, so their four cache slots all come
            // from the same call.
            m = Primitives::Get(t);
            break;
    }
    return m;
}

// A torus of a given tube: rings are built per thickness, the tube's facets by the ring's size.
MeshPtr RingFacets(float minor, float size) {
    // The key holds the exact float, so two rings share a mesh only when their thickness-to-radius
    // ratio comes out bit for bit the same. The map is never freed, and references into a std::map
    // stay valid as it grows.
    static auto* cache = new std::map<std::pair<float, int>, MeshPtr>;
    const int step = SizeStep(size);
    MeshPtr& m = (*cache)[{minor, step}];
    constexpr int major[] = {10, 8, 8, 6}, tube[] = {4, 3, 3, 3};
    if (!m) m = Primitives::Torus(0.5f, minor, major[step], tube[step]);
    return m;
}

// The longest side picks the facets, whatever the other two are. The mohawk crest, 0.07 by 0.22 by
// 0.44, counts as 0.44 and gets the finest step.
float Largest(Vector3 v) { return std::max(std::fabs(v.x), std::max(std::fabs(v.y), std::fabs(v.z))); }

// ---- one mesh per figure: parts placed on bones at rest, each vertex following its bone ----

struct Body {
    // Must be filled before the first Add, which indexes it with the bone number. NewFigure does
    // this.
    std::vector<Matrix4x4> boneRest;  // model space, per bone
    // Starts as an empty mesh of this figure's own. Cached either fills it or swaps in the shared
    // one, after which it must not be edited, since other figures draw it too.
    MeshPtr mesh = std::make_shared<Mesh>("Body");
    float k = 1;  // the figure's scale: parts are authored for the 1.7 m figure

    // A primitive placed in the bone's space and coloured. Normals are pre-bent so a squashed sphere
    // still shades as a smooth ellipsoid after the non-uniform scale.
    void Add(const MeshPtr& prim, int bone, Vector3 at, Vector3 scale, Color c, Vector3 euler = {}) {
        // Both position and size grow with the figure, so one set of numbers serves the player,
        // the 1.06 guard and the 2.0 doll.
        at = at * k;
        scale = scale * k;
        // Works on a copy, because the primitive passed in is shared by every part of that shape
        // and step.
        Mesh part(*prim);
        std::vector<Vector3> n = part.normals();
        // The right normal for a scaled surface is n / scale. Dividing by the square here leaves
        // exactly that once the matrix has multiplied by the scale. No component of the scale may
        // be zero.
        for (auto& v : n) v = Vector3(v.x / (scale.x * scale.x), v.y / (scale.y * scale.y), v.z / (scale.z * scale.z));
        part.SetNormals(n);
        // Read from the right: the part is scaled, turned and moved within the bone's space, then
        // the bone's rest matrix takes it to model space, where all parts of the figure meet.
        part.Transform(boneRest[bone] * Matrix4x4::TRS(at, Quaternion::Euler(euler), scale));
        part.SetColors(std::vector<Color>(part.vertexCount(), c));
        // Every vertex of a part follows one bone with no blending, so parts don't stretch at a
        // joint. Neighbouring parts have to overlap there, or a bent limb shows a gap.
        part.SetBoneWeights(std::vector<BoneWeight>(part.vertexCount(), BoneWeight::Rigid(bone)));
        mesh->Append(part);
    }
    // Size is the full width, height and depth. It is passed on unscaled because Add applies k;
    // only the choice of facets needs the scaled size here.
    void Ball(int bone, Vector3 at, Vector3 size, Color c, Vector3 euler = {}) {
        Add(Facets(PrimitiveType::Sphere, Largest(size) * k), bone, at, size, c, euler);
    }
    // Length is the whole height, caps included. The neck, radius 0.06 and length 0.14, becomes a
    // scale of 0.12, 0.07, 0.12. The caps are squashed or stretched with it unless length is four
    // times the radius.
    void Capsule(int bone, Vector3 at, float radius, float length, Color c, Vector3 euler = {}) {
        // The unit capsule is 2 high with radius 0.5.
        Add(Facets(PrimitiveType::Capsule, radius * 2 * k), bone, at, {radius * 2, length / 2, radius * 2}, c, euler);
    }
    void Box(int bone, Vector3 at, Vector3 size, Color c, Vector3 euler = {}) {
        Add(Primitives::Get(PrimitiveType::Cube), bone, at, size, c, euler);
    }
    // Height is halved because the cylinder mesh is 2 high, like the capsule.
    void Cylinder(int bone, Vector3 at, float radius, float height, Color c, Vector3 euler = {}) {
        Add(Facets(PrimitiveType::Cylinder, radius * 2 * k), bone, at, {radius * 2, height / 2, radius * 2}, c, euler);
    }
    // Height is used as it is, since the cone mesh is 1 high where the capsule and cylinder are 2.
    void Cone(int bone, Vector3 at, float radius, float height, Color c, Vector3 euler = {}) {
        Add(Facets(PrimitiveType::Cone, radius * 2 * k), bone, at, {radius * 2, height, radius * 2}, c, euler);
    }
    // A band of tube diameter `thickness` around the bone's Y axis; `depth` squashes it front to back.
    void Ring(int bone, Vector3 at, float radius, float thickness, Color c, Vector3 euler = {}, float depth = 1) {
        // The torus is scaled by radius * 2, so the tube is divided by the radius first to come
        // out at the asked thickness. For the waistband, 0.25 * 0.035 / 0.188 is 0.0465, and times
        // 0.376 that is a tube radius of 0.0175, half of 0.035.
        Add(RingFacets(0.25f * thickness / radius, radius * 2 * k), bone, at,
            {radius * 2, radius * 2, radius * 2 * depth}, c, euler);
    }
};

// Bone rest matrices in model space, from a skeleton built at the origin.
std::vector<Matrix4x4> RestOf(const HumanoidSkeleton& s, Transform* root) {
    // One matrix per bone, in the order of s.bones. It has to be taken before anything poses the
    // skeleton, because the parts are placed on whatever pose is found here.
    std::vector<Matrix4x4> out;
    Matrix4x4 inv = root->worldToLocalMatrix();
    for (Transform* b : s.bones) out.push_back(inv * b->localToWorldMatrix());
    return out;
}

// Adds a child object that draws the mesh and ties it to this figure's own bones. The mesh may be
// shared with other figures; the bone list, the bindposes and the material are made for each.
void Skin(GameObject* root, const std::vector<Transform*>& bones, const std::vector<Matrix4x4>& rest,
          const Body& body) {
    GameObject* go = GameObject::Create("Body", root->transform);
    auto* r = go->AddComponent<SkinnedMeshRenderer>();
    r->sharedMesh = body.mesh;
    Matrix4x4 toWorld = root->transform->localToWorldMatrix();
    // Bones and bindposes are pushed together and in skeleton order, because the weights in the
    // mesh are indices into these lists. The rest list must be at least as long as the bone list.
    for (size_t i = 0; i < bones.size(); ++i) {
        r->bones.emplace_back(bones[i]);
        r->bindposes.push_back((toWorld * rest[i]).inverse());
    }
    // The part colours are stored in the vertices, so the material itself stays white.
    auto mat = Material::Create(Color::white());
    mat->name = "Body";
    mat->SetFloat("_Rim", 0.3f);
    r->sharedMaterial = mat;
}

// The result indexes boneRest when a part is placed and the renderer's bone list when it is drawn,
// so BoneIndex has to agree with the order of HumanoidSkeleton::bones.
int I(B b) { return BoneIndex(b); }

// ---- the player's body ----

void HeadAndFace(Body& b, float r, Color skin, float eyeScale = 1) {
    // Only the head and the ears follow r sideways; the eyes, cheeks and mouth keep fixed x and y,
    // and r moves them just in depth. The eye scale changes the size of the eyes and not their
    // place.
    int h = I(B::Head);
    b.Ball(h, {0, 0.19f, 0}, {2 * r, 2 * r * 0.96f, 2 * r * 0.94f}, skin);
    // Puts the features about on the skin. For r = 0.235 this is 0.2115, while the head's surface
    // at the eye's x of 0.08 lies near 0.208, so roughly half of each eye stands out.
    float z = r * 0.9f;
    for (float s : {-1.0f, 1.0f}) {
        b.Ball(h, {s * 0.08f, 0.2f, z}, Vector3{0.052f, 0.07f, 0.04f} * eyeScale, kInk);
        // The shift of -0.012 is not multiplied by s, so both glints sit on the same side of their
        // eyes, as from one light.
        b.Ball(h, {s * 0.08f - 0.012f, 0.217f, z + 0.016f}, Vector3{0.018f, 0.018f, 0.01f} * eyeScale, kWhite);
        b.Ball(h, {s * 0.135f, 0.135f, z - 0.03f}, {0.06f, 0.034f, 0.02f}, kBlush);
        b.Ball(h, {s * r * 0.98f, 0.18f, -0.01f}, {0.05f, 0.075f, 0.05f}, skin);  // ears
    }
    b.Ball(h, {0, 0.1f, z + 0.005f}, {0.06f, 0.02f, 0.02f}, kMouth);
    b.Capsule(I(B::Neck), {0, 0.03f, 0}, 0.06f, 0.14f, skin);
}

// Adds hair or headgear on the head bone, over the skull made by HeadAndFace. The hat colour also
// serves as the tie for ponytail, bun and pigtails. ShortHair, Mohawk, Bob and Spiky ignore it,
// which is why looks with those styles just pass white.
void Hair(Body& b, HeadWear w, Color hair, Color hat) {
    int h = I(B::Head);
    // The offset moves only the skull part; the fringe stays where it is, so the hairline over the
    // face doesn't change.
    auto cap = [&](float low) {  // hair over the top and back of the skull
        b.Ball(h, {0, 0.25f + low, -0.02f}, {0.5f, 0.38f, 0.5f}, hair);
        b.Ball(h, {0, 0.3f, 0.13f}, {0.4f, 0.14f, 0.22f}, hair, {-15, 0, 0});  // fringe
    };
    // There is no default, so a new HeadWear value without a case here leaves the head bald.
    switch (w) {
        case HeadWear::ShortHair:
            cap(0);
            b.Ball(h, {0.17f, 0.22f, -0.05f}, {0.16f, 0.22f, 0.3f}, hair);
            b.Ball(h, {-0.17f, 0.22f, -0.05f}, {0.16f, 0.22f, 0.3f}, hair);
            break;
        case HeadWear::Ponytail:
            cap(0);
            b.Ball(h, {0, 0.3f, -0.25f}, {0.08f, 0.08f, 0.08f}, hat);
            b.Capsule(h, {0, 0.17f, -0.33f}, 0.065f, 0.28f, hair, {25, 0, 0});
            break;
        case HeadWear::Bun:
            cap(0);
            b.Ball(h, {0, 0.44f, -0.1f}, {0.2f, 0.18f, 0.2f}, hair);
            b.Ring(h, {0, 0.39f, -0.09f}, 0.06f, 0.04f, hat, {-20, 0, 0});
            break;
        case HeadWear::Cap:
            b.Ball(h, {0, 0.29f, 0}, {0.5f, 0.34f, 0.5f}, hat);
            b.Cylinder(h, {0, 0.29f, 0.2f}, 0.16f, 0.02f, hat, {-8, 0, 0});
            b.Ball(h, {0, 0.45f, 0}, {0.05f, 0.03f, 0.05f}, hat);
            b.Ball(h, {0.16f, 0.2f, -0.1f}, {0.14f, 0.18f, 0.26f}, hair);
            b.Ball(h, {-0.16f, 0.2f, -0.1f}, {0.14f, 0.18f, 0.26f}, hair);
            break;
        case HeadWear::Beanie:
            b.Ball(h, {0, 0.28f, -0.01f}, {0.51f, 0.42f, 0.51f}, hat);
            b.Ring(h, {0, 0.25f, -0.01f}, 0.235f, 0.09f, hat * 0.85f, {-6, 0, 0});
            b.Ball(h, {0, 0.5f, -0.02f}, {0.11f, 0.11f, 0.11f}, kWhite);
            break;
        case HeadWear::Mohawk:
            // A darker, close-fitting layer over the skull stands for the short hair at the sides,
            // and the tall thin ball is the crest.
            b.Ball(h, {0, 0.22f, -0.03f}, {0.485f, 0.4f, 0.48f}, hair * 0.7f);
            b.Ball(h, {0, 0.41f, -0.02f}, {0.07f, 0.22f, 0.44f}, hair);
            break;
        case HeadWear::Bob:
            b.Ball(h, {0, 0.22f, -0.03f}, {0.56f, 0.48f, 0.54f}, hair);
            b.Ball(h, {0, 0.31f, 0.14f}, {0.44f, 0.16f, 0.24f}, hair, {-10, 0, 0});
            break;
        case HeadWear::Spiky:
            cap(-0.01f);
            for (int i = 0; i < 7; ++i) {
                // Fans seven spikes from -60 to 60 degrees. The first has x = 0.09 * sin(-60°) =
                // -0.078 and leans 48 degrees outwards; the middle one stands at x = 0. The cosine
                // takes a * 0.05 as radians, from -3 to 3, which sets the outer spikes about 0.1
                // further back than the middle one. Pitch alternates between -20 and 10 for an
                // uneven look.
                float a = -60 + 20.0f * i;
                b.Cone(h, {0.09f * std::sin(a * Mathf::Deg2Rad), 0.36f, -0.05f + 0.05f * std::cos(a * 0.05f)}, 0.06f,
                       0.16f, hair, {-20.0f + (i % 2) * 30.0f, 0, -a * 0.8f});
            }
            break;
        case HeadWear::Pigtails:
            cap(0);
            for (float s : {-1.0f, 1.0f}) {
                b.Ball(h, {s * 0.25f, 0.26f, -0.06f}, {0.09f, 0.09f, 0.09f}, hat);
                b.Capsule(h, {s * 0.3f, 0.12f, -0.08f}, 0.075f, 0.3f, hair, {0, 0, s * 15});
            }
            break;
    }
}

// Dresses both arms and legs. Parts have negative y because they run down from the joint at the
// bone's origin.
void Limbs(Body& b, Color suit, Color trim, Color skin, Color shoes) {
    for (int side = 0; side < 2; ++side) {
        // Mirrors the trim: the left side uses negative x and the right side positive x, so the
        // stripes lie on the outside of both limbs.
        float s = side == 0 ? -1.0f : 1.0f;
        B ua = side == 0 ? B::LeftUpperArm : B::RightUpperArm, la = side == 0 ? B::LeftLowerArm : B::RightLowerArm;
        B hand = side == 0 ? B::LeftHand : B::RightHand;
        B ul = side == 0 ? B::LeftUpperLeg : B::RightUpperLeg, ll = side == 0 ? B::LeftLowerLeg : B::RightLowerLeg;
        B foot = side == 0 ? B::LeftFoot : B::RightFoot;
        b.Ball(I(ua), {0, 0, 0}, {0.17f, 0.17f, 0.17f}, suit);
        // Runs from y = 0.02 to -0.26, so it starts a little above the joint and fills it when the
        // arm bends. The other limb capsules overlap their joints in the same way.
        b.Capsule(I(ua), {0, -0.12f, 0}, 0.068f, 0.28f, suit);
        // The stripe's centre is at 0.066 and it is 0.012 thick, so it reaches 0.072, just past
        // the sleeve's radius of 0.068. Changing the sleeve's radius means moving the stripe as
        // well.
        b.Box(I(ua), {s * 0.066f, -0.12f, 0}, {0.012f, 0.24f, 0.03f}, trim);
        b.Capsule(I(la), {0, -0.1f, 0}, 0.06f, 0.25f, suit);
        b.Box(I(la), {s * 0.058f, -0.1f, 0}, {0.012f, 0.2f, 0.028f}, trim);
        b.Ring(I(la), {0, -0.2f, 0}, 0.058f, 0.035f, trim);
        b.Ball(I(hand), {0, -0.05f, 0.005f}, {0.14f, 0.15f, 0.13f}, skin);
        b.Capsule(I(ul), {0, -0.18f, 0}, 0.09f, 0.44f, suit);
        b.Box(I(ul), {s * 0.088f, -0.18f, 0}, {0.014f, 0.36f, 0.035f}, trim);
        b.Capsule(I(ll), {0, -0.17f, 0}, 0.078f, 0.42f, suit);
        b.Box(I(ll), {s * 0.077f, -0.17f, 0}, {0.014f, 0.32f, 0.032f}, trim);
        b.Ball(I(foot), {0, 0.0f, 0.05f}, {0.15f, 0.1f, 0.27f}, shoes);
        b.Box(I(foot), {0, -0.035f, 0.05f}, {0.14f, 0.025f, 0.25f}, kSole);
    }
}

// Body parts overlap across hips, spine and chest so that the waist stays closed when the spine
// bends. The details are placed for these exact sizes.
void Torso(Body& b, Color suit, Color trim) {
    b.Ball(I(B::Hips), {0, -0.02f, 0}, {0.38f, 0.24f, 0.27f}, suit);
    b.Ball(I(B::Spine), {0, 0.1f, 0}, {0.4f, 0.32f, 0.28f}, suit);
    b.Ball(I(B::Chest), {0, 0.11f, 0}, {0.46f, 0.38f, 0.3f}, suit);
    b.Ball(I(B::Chest), {0, 0.2f, -0.01f}, {0.44f, 0.16f, 0.27f}, suit);   // shoulder line
    b.Box(I(B::Chest), {0, 0.05f, 0.146f}, {0.022f, 0.3f, 0.012f}, trim);  // zip
    b.Ring(I(B::Chest), {0, 0.255f, 0}, 0.095f, 0.05f, trim);              // collar
    // The depth of 0.72 fits the band to the oval hips: 0.188 * 0.72 is 0.135, half of the hip
    // ball's depth of 0.27.
    b.Ring(I(B::Hips), {0, 0.07f, 0}, 0.188f, 0.035f, trim, {}, 0.72f);    // waistband
}

// The number patch: a white tag on the left chest with black digits.
void NumberPatch(Body& b) { b.Box(I(B::Chest), {-0.09f, 0.12f, 0.138f}, {0.13f, 0.09f, 0.012f}, kWhite, {-8, 10, 0}); }

// The digits are a separate object on the chest bone, not part of the cached mesh, so each figure
// must get its own, also when its body comes from the cache.
void NumberTag(const HumanoidSkeleton& s, int number) {
    GameObject* tag = GameObject::Create("Number", s[B::Chest]);
    // The patch's front is at 0.138 + 0.006 = 0.144, so the text floats 0.0025 in front of it and
    // doesn't flicker against it. The yaw of 190 below is the patch's 10 plus a half turn.
    tag->transform->SetLocalPosition({-0.09f, 0.12f, 0.1465f});
    // TextMesh reads from -Z; the chest faces +Z.
    tag->transform->SetLocalRotation(Quaternion::Euler(-8, 190, 0));
    auto* text = tag->AddComponent<TextMesh>();
    char buf[8];
    // The remainder keeps the number to three digits, which fit the buffer with room for a sign:
    // 12 gives 012, and 1005 would give 005.
    std::snprintf(buf, sizeof buf, "%03d", number % 1000);
    text->text = buf;
    text->characterSize = 0.075f;
    text->color = kInk;
    text->bold = true;
    text->shadowCastingMode = ShadowCastingMode::Off;
}

// Fills s and body for the caller. The proportions must be final by now, scale included, because
// the skeleton is built from them and the same scale is copied to the parts.
GameObject* NewFigure(const std::string& name, const HumanoidProportions& p, HumanoidSkeleton& s, Body& body) {
    GameObject* root = GameObject::Create(name);
    s = BuildHumanoidSkeleton(root, p);
    body.boneRest = RestOf(s, root->transform);
    body.k = p.scale;
    return root;
}

// Needs the finished mesh in body, so it comes after Cached. The bones are this figure's own, even
// when the mesh is shared.
void Finish(GameObject* root, const HumanoidSkeleton& s, const Body& body, std::shared_ptr<AnimatorController> c) {
    std::vector<Transform*> bones(s.bones.begin(), s.bones.end());
    Skin(root, bones, body.boneRest, body);
    root->AddComponent<Animator>()->SetController(std::move(c));
}

// Meshes (with their bone weights) are built once per look and shared by every copy.
std::map<std::string, MeshPtr>& BodyCache() {
    // Allocated once and never freed, so the meshes stay usable even while other static objects
    // are destroyed at exit.
    static auto* c = new std::map<std::string, MeshPtr>;
    return *c;
}

// Runs fill only the first time a key is seen; later figures get the stored mesh and drop their
// empty one. Whatever fill reads must therefore be settled by the key alone: a second figure with
// the same key but other colours or another scale would still show the first one's mesh.
template <class Fill>
Body& Cached(const std::string& key, Body& body, Fill fill) {
    auto& cache = BodyCache();
    auto it = cache.find(key);
    if (it != cache.end()) {
        body.mesh = it->second;
        return body;
    }
    fill(body);
    // Done once before the mesh is stored, so that every figure sharing it has correct bounds.
    body.mesh->RecalculateBounds();
    cache[key] = body.mesh;
    return body;
}

// ---- props ----

struct PropBuilder {
    MeshPtr mesh = std::make_shared<Mesh>("Prop");
    // Takes the raw scale of the primitive, unlike the helpers of Body, which turn a radius and a
    // length into one. Parts go straight into the prop's own space, without bone weights, and the
    // normals are bent as in Body::Add.
    void Add(PrimitiveType t, Vector3 at, Vector3 scale, Color c, Vector3 euler = {}) {
        // Full facets: props are seen from a hand's length (weapons) to filling the screen (the needle, the tins).
        Mesh part(*Primitives::Get(t));
        std::vector<Vector3> n = part.normals();
        for (auto& v : n) v = Vector3(v.x / (scale.x * scale.x), v.y / (scale.y * scale.y), v.z / (scale.z * scale.z));
        part.SetNormals(n);
        part.Transform(Matrix4x4::TRS(at, Quaternion::Euler(euler), scale));
        part.SetColors(std::vector<Color>(part.vertexCount(), c));
        mesh->Append(part);
    }
};

constexpr Color kGunMetal{0.16f, 0.17f, 0.19f};
constexpr Color kWood{0.52f, 0.33f, 0.18f};
constexpr Color kSteel{0.72f, 0.74f, 0.78f};

// Finds the mesh by its exact name and builds it on the first request. A new prop needs a branch
// here and its name in RegisterModelPrefabs. The result is shared by all copies of the prop.
MeshPtr PropMesh(const std::string& name) {
    static auto* cache = new std::map<std::string, MeshPtr>;
    if (auto it = cache->find(name); it != cache->end()) return it->second;
    PropBuilder p;
    using P = PrimitiveType;
    if (name == "Prop_Rifle") {  // along +Z, grip at the origin
        p.Add(P::Cube, {0, 0.03f, 0.12f}, {0.05f, 0.08f, 0.42f}, kGunMetal);
        // The cylinder stands along Y, so a turn of 90 degrees about X lays it along Z, the
        // direction in which the weapons point.
        p.Add(P::Cylinder, {0, 0.05f, 0.5f}, {0.022f, 0.2f, 0.022f}, kGunMetal, {90, 0, 0});
        p.Add(P::Cube, {0, -0.06f, 0.18f}, {0.035f, 0.14f, 0.06f}, kGunMetal, {-15, 0, 0});  // magazine
        p.Add(P::Cube, {0, -0.04f, 0.0f}, {0.035f, 0.09f, 0.04f}, kGunMetal, {15, 0, 0});    // grip
        p.Add(P::Cube, {0, 0.01f, -0.2f}, {0.045f, 0.1f, 0.24f}, kWood);                     // stock
        p.Add(P::Cube, {0, 0.09f, 0.15f}, {0.02f, 0.03f, 0.1f}, kGunMetal);                  // sight
    } else if (name == "Prop_Knife") {
        p.Add(P::Cube, {0, 0, 0}, {0.03f, 0.03f, 0.11f}, kInk);
        p.Add(P::Cube, {0, 0.005f, 0.13f}, {0.008f, 0.035f, 0.16f}, kSteel);
    } else if (name == "Prop_Hammer") {
        p.Add(P::Cylinder, {0, 0, 0.12f}, {0.03f, 0.16f, 0.03f}, kWood, {90, 0, 0});
        p.Add(P::Cube, {0, 0, 0.29f}, {0.06f, 0.16f, 0.07f}, kSteel);
    } else if (name == "Prop_Bat") {
        p.Add(P::Capsule, {0, 0, 0.3f}, {0.07f, 0.3f, 0.07f}, kWood, {90, 0, 0});
        p.Add(P::Cylinder, {0, 0, 0.02f}, {0.035f, 0.06f, 0.035f}, kInk, {90, 0, 0});
    } else if (name == "Prop_Axe") {
        p.Add(P::Cylinder, {0, 0, 0.2f}, {0.03f, 0.24f, 0.03f}, kWood, {90, 0, 0});
        p.Add(P::Cube, {0, 0.08f, 0.4f}, {0.02f, 0.16f, 0.12f}, kSteel);  // the blade
        p.Add(P::Cube, {0, 0.0f, 0.4f}, {0.04f, 0.05f, 0.06f}, kGunMetal);
    } else if (name == "Prop_Glove") {  // worn: the fist at the origin
        p.Add(P::Sphere, {0, 0, 0.06f}, {0.16f, 0.14f, 0.18f}, {0.86f, 0.12f, 0.12f});
        p.Add(P::Sphere, {0.06f, -0.02f, 0.08f}, {0.07f, 0.07f, 0.08f}, {0.86f, 0.12f, 0.12f});  // the thumb
        p.Add(P::Cylinder, {0, 0, -0.05f}, {0.1f, 0.04f, 0.1f}, kWhite, {90, 0, 0});              // the cuff
    } else if (name == "Prop_Pistol") {
        p.Add(P::Cube, {0, 0.04f, 0.08f}, {0.04f, 0.06f, 0.2f}, kGunMetal);
        p.Add(P::Cube, {0, -0.03f, 0.0f}, {0.035f, 0.1f, 0.05f}, kGunMetal, {15, 0, 0});  // grip
    } else if (name == "Prop_Shotgun") {
        p.Add(P::Cylinder, {0, 0.04f, 0.32f}, {0.03f, 0.28f, 0.03f}, kGunMetal, {90, 0, 0});
        p.Add(P::Cube, {0, 0.0f, 0.14f}, {0.05f, 0.07f, 0.22f}, kGunMetal);
        p.Add(P::Cube, {0, -0.01f, 0.28f}, {0.045f, 0.05f, 0.12f}, kWood);  // the pump
        p.Add(P::Cube, {0, -0.01f, -0.14f}, {0.045f, 0.09f, 0.26f}, kWood);
    } else if (name == "Prop_Uzi") {
        p.Add(P::Cube, {0, 0.03f, 0.08f}, {0.05f, 0.07f, 0.24f}, kGunMetal);
        p.Add(P::Cube, {0, -0.07f, 0.06f}, {0.03f, 0.16f, 0.04f}, kGunMetal);  // grip and magazine
        p.Add(P::Cylinder, {0, 0.04f, 0.24f}, {0.015f, 0.05f, 0.015f}, kGunMetal, {90, 0, 0});
    } else if (name == "Prop_Sniper") {
        p.Add(P::Cylinder, {0, 0.04f, 0.45f}, {0.018f, 0.3f, 0.018f}, kGunMetal, {90, 0, 0});
        p.Add(P::Cube, {0, 0.02f, 0.1f}, {0.05f, 0.08f, 0.3f}, kGunMetal);
        p.Add(P::Cylinder, {0, 0.1f, 0.12f}, {0.03f, 0.09f, 0.03f}, kInk, {90, 0, 0});  // the scope
        p.Add(P::Cube, {0, 0.0f, -0.2f}, {0.045f, 0.1f, 0.3f}, Color(0.3f, 0.36f, 0.26f));
    } else if (name == "Prop_Star") {  // flat, across X and Z
        // Two flat bars turned 45 degrees either way cross at a right angle and make the four
        // points.
        p.Add(P::Cube, {0, 0, 0}, {0.26f, 0.01f, 0.07f}, kSteel, {0, 45, 0});
        p.Add(P::Cube, {0, 0, 0}, {0.26f, 0.01f, 0.07f}, kSteel, {0, -45, 0});
        p.Add(P::Cylinder, {0, 0, 0}, {0.06f, 0.008f, 0.06f}, kGunMetal);
    } else if (name == "Prop_Katana") {
        p.Add(P::Cube, {0, 0, 0.04f}, {0.03f, 0.03f, 0.2f}, kInk);                      // the grip
        p.Add(P::Cylinder, {0, 0, 0.15f}, {0.07f, 0.008f, 0.07f}, Color(0.78f, 0.62f, 0.2f), {90, 0, 0});
        p.Add(P::Cube, {0, 0.005f, 0.5f}, {0.008f, 0.035f, 0.68f}, kSteel);
    } else if (name == "Prop_Cleaver") {
        p.Add(P::Cube, {0, 0, 0}, {0.03f, 0.03f, 0.12f}, kWood);
        p.Add(P::Cube, {0, 0.03f, 0.15f}, {0.01f, 0.1f, 0.18f}, kSteel);
    } else if (name == "Prop_Marble") {
        p.Add(P::Sphere, {0, 0, 0}, {0.05f, 0.05f, 0.05f}, {0.2f, 0.55f, 0.95f});
        // A streak inside the ball: its long half-axis of 0.026 is a little more than the ball's
        // radius of 0.025, so it breaks the surface near its ends.
        p.Add(P::Sphere, {0.004f, 0.004f, 0}, {0.04f, 0.052f, 0.02f}, {0.95f, 0.95f, 1.0f}, {0, 0, 30});
    } else if (name == "Prop_Bomb") {
        p.Add(P::Sphere, {0, 0, 0}, {0.5f, 0.5f, 0.5f}, kInk);
        p.Add(P::Cylinder, {0, 0.26f, 0}, {0.14f, 0.04f, 0.14f}, kGunMetal);
        p.Add(P::Cylinder, {0.02f, 0.34f, 0}, {0.02f, 0.06f, 0.02f}, {0.85f, 0.75f, 0.55f}, {0, 0, -20});
        p.Add(P::Sphere, {-0.1f, 0.12f, 0.18f}, {0.1f, 0.07f, 0.04f}, {0.5f, 0.5f, 0.55f});  // shine
    } else if (name == "Prop_CandyTin") {
        p.Add(P::Cylinder, {0, 0.01f, 0}, {0.5f, 0.01f, 0.5f}, {0.78f, 0.62f, 0.2f});
        p.Add(P::Cylinder, {0, 0.025f, 0}, {0.42f, 0.01f, 0.42f}, {0.9f, 0.6f, 0.22f});  // the candy
    } else if (name == "Prop_Rope") {                                                    // 1 m along Z
        // Ten links with centres from -0.45 to 0.45. Each is 0.12 long at a spacing of 0.1, so
        // they overlap. Odd links are lifted by 0.004 and are lighter, which gives the twisted
        // look.
        for (int i = 0; i < 10; ++i)
            p.Add(P::Capsule, {0, 0.004f * (i % 2), -0.45f + 0.1f * i}, {0.05f, 0.06f, 0.05f},
                  Color(0.76f, 0.62f, 0.38f) * (i % 2 ? 1.0f : 0.9f), {90, 0, 0});
    } else {
        // An unknown name is not cached, and callers must be ready for null.
        return nullptr;
    }
    p.mesh->RecalculateBounds();
    (*cache)[name] = p.mesh;
    return p.mesh;
}

GameObject* PropObject(const std::string& name, Transform* parent) {
    MeshPtr mesh = PropMesh(name);
    // Checked before the object is created, so an unknown name leaves no empty object in the
    // scene.
    if (!mesh) return nullptr;
    GameObject* go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>()->sharedMesh = mesh;
    go->AddComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color::white());
    return go;
}

}  // namespace

// ---- looks ----

const std::vector<CharacterLook>& CharacterLooks() {
    // Built on the first call and constant afterwards, so references into it stay valid.
    static const std::vector<CharacterLook> looks = [] {
        // Passes its values by position, so their order must match the fields of CharacterLook.
        // The name becomes both the prefab name and the mesh cache key, and has to be unique.
        auto L = [](const char* n, Color suit, Color trim, Color skin, Color hair, Color shoes, HeadWear w, Color hat,
                    int num) { return CharacterLook{n, suit, trim, skin, hair, shoes, w, hat, num}; };
        const Color light{1.0f, 0.84f, 0.72f}, medium{0.9f, 0.68f, 0.52f}, tan{0.78f, 0.56f, 0.4f},
            dark{0.5f, 0.33f, 0.24f};
        const Color brown{0.36f, 0.22f, 0.12f}, black{0.12f, 0.1f, 0.1f}, blonde{0.96f, 0.8f, 0.42f},
            ginger{0.9f, 0.45f, 0.15f};
        return std::vector<CharacterLook>{
            L("Character_0", {0.15f, 0.62f, 0.55f}, kWhite, light, brown, kWhite, HeadWear::ShortHair, kWhite, 12),
            L("Character_1", {0.18f, 0.35f, 0.85f}, {1, 0.85f, 0.2f}, medium, black, kWhite, HeadWear::Cap,
              {0.9f, 0.2f, 0.2f}, 27),
            L("Character_2", {0.86f, 0.2f, 0.22f}, kWhite, light, blonde, kWhite, HeadWear::Ponytail,
              {0.2f, 0.5f, 0.9f}, 33),
            L("Character_3", {0.98f, 0.55f, 0.12f}, {0.12f, 0.18f, 0.42f}, dark, black, {0.2f, 0.2f, 0.25f},
              HeadWear::Beanie, {0.2f, 0.62f, 0.3f}, 48),
            L("Character_4", {0.55f, 0.28f, 0.78f}, kWhite, tan, black, kWhite, HeadWear::Bun, {1, 0.5f, 0.7f}, 53),
            L("Character_5", {0.98f, 0.82f, 0.15f}, kInk, light, {0.95f, 0.35f, 0.6f}, kInk, HeadWear::Mohawk, kWhite,
              71),
            L("Character_6", {0.96f, 0.5f, 0.68f}, kWhite, medium, black, kWhite, HeadWear::Bob, kWhite, 86),
            L("Character_7", {0.45f, 0.47f, 0.52f}, {0.6f, 0.9f, 0.2f}, dark, ginger, kWhite, HeadWear::Spiky, kWhite,
              94),
            L("Character_8", {0.1f, 0.2f, 0.42f}, {0.95f, 0.3f, 0.3f}, tan, brown, kWhite, HeadWear::Cap,
              {0.1f, 0.1f, 0.12f}, 105),
            L("Character_9", {0.35f, 0.7f, 0.25f}, kWhite, light, ginger, kWhite, HeadWear::Pigtails,
              {0.95f, 0.85f, 0.2f}, 119),
            L("Character_10", {0.2f, 0.72f, 0.9f}, kWhite, dark, black, {0.9f, 0.3f, 0.3f}, HeadWear::ShortHair, kWhite,
              127),
            L("Character_11", {0.62f, 0.16f, 0.3f}, {1, 0.8f, 0.3f}, medium, blonde, kWhite, HeadWear::Beanie,
              {0.15f, 0.15f, 0.18f}, 138),
        };
    }();
    return looks;
}

// Only the mesh work is inside Cached. The number, the renderer, the animator and the ragdoll
// belong to this one figure and are made on every call.
GameObject* BuildCharacterModel(const CharacterLook& look) {
    HumanoidProportions p;
    HumanoidSkeleton s;
    Body body;
    GameObject* root = NewFigure(look.prefab, p, s, body);
    Cached(look.prefab, body, [&](Body& b) {
        Torso(b, look.suit, look.trim);
        Limbs(b, look.suit, look.trim, look.skin, look.shoes);
        HeadAndFace(b, 0.235f, look.skin);
        Hair(b, look.headWear, look.hair, look.hat);
        NumberPatch(b);
    });
    NumberTag(s, look.number);
    Finish(root, s, body, CharacterAnimatorController());
    BuildHumanoidRagdoll(root, s, p);
    return root;
}

GameObject* BuildGuardModel(GuardMask mask) {
    HumanoidProportions p;
    // Set before NewFigure, which reads the scale for both the skeleton and the parts.
    p.scale = 1.06f;
    HumanoidSkeleton s;
    Body body;
    // Indexed by the mask's enum value, so the order must be circle, triangle, square. The name is
    // also the cache key, which gives each mask its own mesh.
    static const char* kNames[] = {"Guard_Circle", "Guard_Triangle", "Guard_Square"};
    const char* name = kNames[(int)mask];
    GameObject* root = NewFigure(name, p, s, body);
    const Color suit{0.2f, 0.2f, 0.25f}, trim{0.32f, 0.32f, 0.38f}, boots{0.08f, 0.08f, 0.09f};
    const Color maskColor{0.05f, 0.05f, 0.06f}, shape{0.95f, 0.95f, 0.95f};
    Cached(name, body, [&](Body& b) {
        Torso(b, suit, trim);
        Limbs(b, suit, trim, {0.1f, 0.1f, 0.11f}, boots);  // gloved hands
        int h = I(B::Head);
        b.Capsule(I(B::Neck), {0, 0.03f, 0}, 0.07f, 0.14f, suit);
        b.Ball(h, {0, 0.2f, -0.01f}, {0.5f, 0.5f, 0.48f}, suit);                 // hood
        b.Ball(h, {0, 0.19f, 0.05f}, {0.42f, 0.44f, 0.38f}, maskColor);          // mask
        b.Ring(I(B::Hips), {0, 0.05f, 0}, 0.19f, 0.05f, boots, {}, 0.74f);       // belt
        b.Box(I(B::Hips), {0.12f, 0.02f, 0.17f}, {0.08f, 0.07f, 0.04f}, boots);  // pouch
        // The mask's front is at 0.05 + 0.19 = 0.24, so the white shape sits just proud of it.
        const float z = 0.245f;
        switch (mask) {
            case GuardMask::Circle:
                // The ring lies flat around Y; the turn of 90 degrees makes it face forwards.
                b.Ring(h, {0, 0.19f, z}, 0.075f, 0.04f, shape, {90, 0, 0});
                break;
            case GuardMask::Triangle:
                // Each bar lies 0.045 from the centre and is turned to face it. At 0 degrees it is
                // the base at y = 0.135; at 120 degrees its centre is at x = 0.039, y = 0.2025,
                // and the third mirrors that. Sides at that distance meet at a length of about
                // 0.156, so bars of 0.16 just close the corners.
                for (int i = 0; i < 3; ++i) {
                    float a = 120.0f * i;
                    float rad = a * Mathf::Deg2Rad;
                    b.Box(h, {0.045f * std::sin(rad), 0.18f - 0.045f * std::cos(rad), z}, {0.16f, 0.022f, 0.02f}, shape,
                          {0, 0, a});
                }
                break;
            case GuardMask::Square:
                // The top and bottom bars are set back by 0.01 because the mask curves away there.
                b.Box(h, {0, 0.26f, z - 0.01f}, {0.15f, 0.022f, 0.02f}, shape);
                b.Box(h, {0, 0.12f, z - 0.01f}, {0.15f, 0.022f, 0.02f}, shape);
                b.Box(h, {-0.065f, 0.19f, z}, {0.022f, 0.15f, 0.02f}, shape);
                b.Box(h, {0.065f, 0.19f, z}, {0.022f, 0.15f, 0.02f}, shape);
                break;
        }
    });
    Finish(root, s, body, GuardAnimatorController());
    // The rifle lies along the hand: the mount turns it to point where the arm points.
    GameObject* rifle = PropObject("Prop_Rifle", s.weaponMount);
    // No null check is needed, since PropMesh has a branch for this name.
    rifle->name = "Rifle";
    rifle->transform->SetLocalRotation(Quaternion::Euler(90, 0, 0));
    GameObject* muzzle = GameObject::Create("Muzzle", rifle->transform);
    // Local to the rifle and level with the barrel at y = 0.05, so it follows every move of the
    // weapon.
    muzzle->transform->SetLocalPosition({0, 0.05f, 0.72f});
    BuildHumanoidRagdoll(root, s, p, 80);
    return root;
}

// Builds the doll at twice the player's size from the same kind of parts. It has its own body and
// limbs but shares HeadAndFace, and unlike characters and guards it gets no ragdoll.
GameObject* BuildDollModel() {
    HumanoidProportions p;
    p.scale = 2.0f;
    HumanoidSkeleton s;
    Body body;
    GameObject* root = NewFigure("Doll", p, s, body);
    const Color dress{0.96f, 0.5f, 0.12f}, shirt{0.98f, 0.85f, 0.3f}, skin{1.0f, 0.86f, 0.74f},
        hair{0.1f, 0.08f, 0.08f}, sock{0.97f, 0.97f, 0.95f}, shoe{0.1f, 0.08f, 0.1f};
    Cached("Doll", body, [&](Body& b) {
        // Shirt on top, a pinafore dress with a flared skirt below.
        b.Ball(I(B::Chest), {0, 0.11f, 0}, {0.44f, 0.36f, 0.29f}, shirt);
        b.Ball(I(B::Chest), {0, 0.2f, -0.01f}, {0.42f, 0.15f, 0.26f}, shirt);
        b.Ring(I(B::Chest), {0, 0.26f, 0.0f}, 0.1f, 0.04f, kWhite);
        b.Ball(I(B::Spine), {0, 0.12f, 0.005f}, {0.4f, 0.34f, 0.285f}, dress);
        b.Box(I(B::Chest), {-0.1f, 0.12f, 0.12f}, {0.05f, 0.26f, 0.04f}, dress, {-10, 0, 0});  // straps
        b.Box(I(B::Chest), {0.1f, 0.12f, 0.12f}, {0.05f, 0.26f, 0.04f}, dress, {-10, 0, 0});
        b.Ball(I(B::Chest), {0, 0.02f, 0.125f}, {0.26f, 0.16f, 0.06f}, dress);  // bib
        // The skirt is fixed to the hips, so it doesn't bend when the legs move inside it.
        b.Cone(I(B::Hips), {0, -0.2f, 0}, 0.34f, 0.62f, dress);
        b.Cylinder(I(B::Hips), {0, -0.21f, 0}, 0.34f, 0.03f, dress * 0.85f);  // hem
        for (int side = 0; side < 2; ++side) {
            float sgn = side == 0 ? -1.0f : 1.0f;
            B ua = side == 0 ? B::LeftUpperArm : B::RightUpperArm, la = side == 0 ? B::LeftLowerArm : B::RightLowerArm;
            B hand = side == 0 ? B::LeftHand : B::RightHand, ul = side == 0 ? B::LeftUpperLeg : B::RightUpperLeg;
            B ll = side == 0 ? B::LeftLowerLeg : B::RightLowerLeg, foot = side == 0 ? B::LeftFoot : B::RightFoot;
            b.Ball(I(ua), {0, -0.02f, 0}, {0.17f, 0.17f, 0.17f}, shirt);
            b.Capsule(I(ua), {0, -0.06f, 0}, 0.075f, 0.16f, shirt);  // puffed sleeve
            b.Capsule(I(ua), {0, -0.15f, 0}, 0.055f, 0.2f, skin);
            b.Capsule(I(la), {0, -0.1f, 0}, 0.05f, 0.24f, skin);
            b.Ball(I(hand), {0, -0.05f, 0.005f}, {0.12f, 0.14f, 0.11f}, skin);
            b.Capsule(I(ul), {0, -0.2f, 0}, 0.07f, 0.42f, skin);
            b.Capsule(I(ll), {0, -0.12f, 0}, 0.068f, 0.26f, skin);
            b.Capsule(I(ll), {0, -0.28f, 0}, 0.074f, 0.2f, sock);
            b.Ring(I(ll), {0, -0.2f, 0}, 0.074f, 0.03f, sock);
            b.Ball(I(foot), {0, 0.0f, 0.04f}, {0.14f, 0.11f, 0.24f}, shoe);
            b.Box(I(foot), {0, 0.04f, 0.03f}, {0.15f, 0.02f, 0.04f}, shoe);  // strap
            (void)sgn;
        }
        // Must use the same head radius that the lips and hair below are placed for. At this scale
        // an eye is 0.07 * 1.25 * 2 = 0.175 high, so it gets finer facets than a player's.
        HeadAndFace(b, 0.25f, skin, 1.25f);
        int h = I(B::Head);
        // A little wider and taller than the mouth already placed at this height, so the red
        // reaches past its edges.
        b.Ball(h, {0, 0.1f, 0.228f}, {0.065f, 0.024f, 0.02f}, {0.85f, 0.2f, 0.25f});  // red lips
        // Black hair with straight bangs and two pigtails.
        b.Ball(h, {0, 0.25f, -0.025f}, {0.53f, 0.42f, 0.52f}, hair);
        b.Ball(h, {0, 0.33f, 0.14f}, {0.44f, 0.13f, 0.24f}, hair, {-5, 0, 0});
        for (float sgn : {-1.0f, 1.0f}) {
            b.Ball(h, {sgn * 0.25f, 0.18f, -0.04f}, {0.09f, 0.09f, 0.09f}, {0.95f, 0.3f, 0.35f});
            b.Capsule(h, {sgn * 0.29f, 0.04f, -0.06f}, 0.08f, 0.3f, hair, {0, 0, sgn * 12});
        }
    });
    Finish(root, s, body, DollAnimatorController());
    return root;
}

// The mesh hangs on a child that is the rig's only bone, so the bone can be moved without moving
// the root. Each call builds a new mesh; this one is not cached.
GameObject* BuildNeedleModel() {
    GameObject* root = GameObject::Create("Needle");
    GameObject* bone = GameObject::Create("Needle", root->transform);
    root->AddComponent<Rig>()->SetBones({bone->transform});
    PropBuilder p;
    p.Add(PrimitiveType::Cylinder, {0, 0.2f, 0}, {0.018f, 0.18f, 0.018f}, kSteel);
    // The half turn points the cone downwards.
    p.Add(PrimitiveType::Cone, {0, 0.05f, 0}, {0.018f, 0.03f, 0.018f}, kSteel, {180, 0, 0});
    // Turned upright to form the eye at the top.
    p.Add(PrimitiveType::Torus, {0, 0.4f, 0}, {0.04f, 0.04f, 0.04f}, kSteel, {90, 0, 0});
    p.Add(PrimitiveType::Capsule, {0, 0.3f, 0}, {0.04f, 0.06f, 0.04f}, {0.85f, 0.2f, 0.2f});  // a red grip
    p.mesh->RecalculateBounds();
    bone->AddComponent<MeshFilter>()->sharedMesh = p.mesh;
    bone->AddComponent<MeshRenderer>()->sharedMaterial = Material::Create(Color::white());
    root->AddComponent<Animator>()->SetController(NeedleAnimatorController());
    return root;
}

// The prop has no parent, and the result is null when the name is unknown.
GameObject* BuildProp(const std::string& name) { return PropObject(name, nullptr); }

// Can be called more than once: every call after the first returns at once, so no name is
// registered twice.
void RegisterModelPrefabs() {
    static bool done = false;
    if (done) return;
    done = true;
    // Owns the prefabs for the rest of the run, because Register is given only a raw pointer. Each
    // prefab is allocated on its own, so its address holds when the vector grows.
    static std::vector<std::unique_ptr<Prefab>> prefabs;
    auto add = [](std::string name, std::function<GameObject*()> build) {
        auto p = std::make_unique<Prefab>();
        p->name = std::move(name);
        p->build = std::move(build);
        Prefab::Register(p.get());
        prefabs.push_back(std::move(p));
    };
    for (size_t i = 0; i < CharacterLooks().size(); ++i)
        add(CharacterLooks()[i].prefab, [i] { return BuildCharacterModel(CharacterLooks()[i]); });
    add("Guard_Circle", [] { return BuildGuardModel(GuardMask::Circle); });
    add("Guard_Triangle", [] { return BuildGuardModel(GuardMask::Triangle); });
    add("Guard_Square", [] { return BuildGuardModel(GuardMask::Square); });
    add("Doll", [] { return BuildDollModel(); });
    add("Needle", [] { return BuildNeedleModel(); });
    // These names must match the branches of PropMesh; one without a branch would register, but
    // its build would return null. Each lambda keeps its own copy of the name.
    for (const char* n : {"Prop_Rifle", "Prop_Knife", "Prop_Hammer", "Prop_Bat", "Prop_Axe", "Prop_Glove",
                          "Prop_Pistol", "Prop_Shotgun", "Prop_Uzi", "Prop_Sniper", "Prop_Star", "Prop_Katana",
                          "Prop_Cleaver", "Prop_Marble", "Prop_Bomb", "Prop_CandyTin", "Prop_Rope"})
        add(n, [name = std::string(n)] { return BuildProp(name); });
}

}  // namespace engine
