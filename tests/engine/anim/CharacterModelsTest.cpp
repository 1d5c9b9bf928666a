// The model prefabs: what the round code finds on them, and that the looks really differ.
#include <gtest/gtest.h>

#include <set>

#include "engine/anim/Animator.h"
#include "engine/anim/CharacterModels.h"
#include "engine/anim/HumanoidClips.h"
#include "engine/anim/Ragdoll.h"
#include "engine/anim/Rig.h"
#include "engine/core/Prefab.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextMesh.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Spawns the character, guard, doll, needle and prop models by prefab name and checks the parts
// that other code looks up on them. Each test follows the same path: find the prefab, instantiate
// it, then read components or walk the transform tree of the copy. Two tests let time run as well,
// one to see that the doll's head stays where it is put, the other to let a copy fall as a
// ragdoll. Sets do the comparing of looks: equal entries collapse, so a set smaller than the list
// of looks means two of them match.
class CharacterModelsTest : public testing_support::EngineTest {};

// Colours of a model's body, quantised, as a fingerprint of its look.
std::set<int> Palette(GameObject* model) {
    // Each channel is cut to 0..15 and packed as one hex digit, red highest. Colour (1, 0.5, 0)
    // gives 15 * 256 + 7 * 16 + 0 = 3952. Near-equal shades fall together, and the set ignores how
    // many vertices carry a colour.
    std::set<int> out;
    // The renderer is used unchecked, so callers must know the model has a skinned mesh; the look
    // test asserts that before it calls here.
    auto* r = model->GetComponentInChildren<SkinnedMeshRenderer>();
    for (const Color& c : r->sharedMesh->colors())
        out.insert((int)(c.r * 15) * 256 + (int)(c.g * 15) * 16 + (int)(c.b * 15));
    return out;
}

TEST_F(CharacterModelsTest, EveryPlayerPrefabIsARiggedSkinnedAnimatedRagdoll) {
    ASSERT_GE(CharacterLooks().size(), 8u);
    std::set<std::set<int>> looks;
    std::set<std::string> numbers;
    for (const CharacterLook& look : CharacterLooks()) {
        // Later steps dereference what they look up, so lookups are asserted, which ends the test,
        // while plain properties are only expected.
        Prefab* p = Prefab::Find(look.prefab);
        ASSERT_NE(p, nullptr) << look.prefab;
        GameObject* m = Instantiate(*p, Vector3(0, 0, 0), Quaternion::identity());
        Rig* rig = m->GetComponent<Rig>();
        ASSERT_NE(rig, nullptr);
        EXPECT_EQ(rig->boneCount(), kHumanBoneCount);
        for (int b = 0; b < kHumanBoneCount; ++b) EXPECT_NE(rig->bone(b), nullptr) << look.prefab << " bone " << b;
        Animator* a = m->GetComponent<Animator>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->runtimeAnimatorController(), CharacterAnimatorController());
        auto* skin = m->GetComponentInChildren<SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr);
        EXPECT_GT(skin->sharedMesh->vertexCount(), 1000);
        ASSERT_EQ((int)skin->sharedMesh->boneWeights().size(), skin->sharedMesh->vertexCount());
        // Skinning is rigid: a vertex follows a single bone at full weight. The assert stops at
        // the first bad vertex instead of printing a failure for thousands of them.
        for (const BoneWeight& w : skin->sharedMesh->boneWeights())
            ASSERT_TRUE(w.weight0 == 1 && w.boneIndex0 >= 0 && w.boneIndex0 < kHumanBoneCount);
        int bones = 0;
        // DrawBones reports its count through the argument, so the call has to come before the
        // count is compared. That count is one more than the rig's bones.
        EXPECT_NE(skin->DrawBones(bones), nullptr) << "skinned on the GPU";
        EXPECT_EQ(bones, kHumanBoneCount + 1);
        Ragdoll* rag = m->GetComponent<Ragdoll>();
        ASSERT_NE(rag, nullptr);
        EXPECT_FALSE(rag->active());
        EXPECT_EQ(rag->animator.get(), a);  // the copy points at its own parts, not the template's
        // The physics bodies must belong to this copy too, or switching its ragdoll would move
        // something outside it.
        EXPECT_TRUE(rag->rigids[0]->transform->IsChildOf(m->transform));
        // The path names one child per step, so renaming a bone or putting a new node between two
        // of them fails here.
        EXPECT_NE(m->transform->Find("Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/WeaponMount"), nullptr);
        auto* number = m->GetComponentInChildren<TextMesh>();
        ASSERT_NE(number, nullptr);
        // The text on the model is collected per look, so two figures wearing the same number
        // shrink the set.
        numbers.insert(number->text);
        looks.insert(Palette(m));
    }
    EXPECT_EQ(looks.size(), CharacterLooks().size());  // no two looks share a palette
    EXPECT_EQ(numbers.size(), CharacterLooks().size());
}

TEST_F(CharacterModelsTest, SecondCopiesShareTheMeshAndStayTheSame) {
    Prefab* p = Prefab::Find("Character_2");
    GameObject* a = Instantiate(*p);
    GameObject* b = Instantiate(*p);
    auto* ra = a->GetComponentInChildren<SkinnedMeshRenderer>();
    auto* rb = b->GetComponentInChildren<SkinnedMeshRenderer>();
    // Pointers are compared, not contents: copies use one mesh object, while the bone transforms
    // further down must be separate or both copies would move together.
    EXPECT_EQ(ra->sharedMesh, rb->sharedMesh);
    EXPECT_EQ(ra->sharedMesh->vertexCount(), rb->sharedMesh->vertexCount());
    // Index 3 is a fixed place in the bone order, so reordering the bones shows up here as another
    // name.
    EXPECT_EQ(ra->bones[3].get()->gameObject->name, "Neck");
    EXPECT_NE(ra->bones[3].get(), rb->bones[3].get());
}

TEST_F(CharacterModelsTest, GuardsDollNeedleAndPropsAreThere) {
    for (const char* g : {"Guard_Circle", "Guard_Triangle", "Guard_Square"}) {
        GameObject* m = Instantiate(*Prefab::Find(g));
        EXPECT_EQ(m->GetComponent<Animator>()->runtimeAnimatorController(), GuardAnimatorController());
        // The rifle is expected under the same mount path as on the players, and it needs a Muzzle
        // child of its own.
        Transform* rifle =
            m->transform->Find("Hips/Spine/Chest/RightUpperArm/RightLowerArm/RightHand/WeaponMount/Rifle");
        ASSERT_NE(rifle, nullptr) << g;
        EXPECT_NE(rifle->Find("Muzzle"), nullptr);
        EXPECT_NE(m->GetComponent<Ragdoll>(), nullptr);
    }
    // Each call spawns a fresh guard and counts its body mesh; only the circle and square guards
    // are compared.
    auto vertices = [](const char* g) {
        return Instantiate(*Prefab::Find(g))->GetComponentInChildren<SkinnedMeshRenderer>()->sharedMesh->vertexCount();
    };
    EXPECT_NE(vertices("Guard_Circle"), vertices("Guard_Square"));  // the mask shapes differ

    GameObject* doll = Instantiate(*Prefab::Find("Doll"));
    EXPECT_EQ(doll->GetComponent<Animator>()->runtimeAnimatorController(), DollAnimatorController());
    Transform* head = doll->transform->Find("Hips/Spine/Chest/Neck/Head");
    ASSERT_NE(head, nullptr);
    EXPECT_GT(head->position().y, 2.5f);  // a tall doll
    // The round turns the head; the animator leaves it where it is put.
    head->SetRotation(Quaternion::Euler(0, 180, 0));
    // The singing state starts after the head is turned, so half a second of animation gets the
    // chance to overwrite it. The rotation compared is in world space and includes the bones below
    // the head, hence the 12 degree tolerance rather than an exact match.
    doll->GetComponent<Animator>()->SetBool("Sing", true);
    Seconds(0.5f);
    EXPECT_LT(Quaternion::Angle(head->rotation(), Quaternion::Euler(0, 180, 0)), 12.0f);

    GameObject* needle = Instantiate(*Prefab::Find("Needle"));
    EXPECT_EQ(needle->GetComponent<Rig>()->boneCount(), 1);
    for (const char* prop : {"Prop_Rifle", "Prop_Knife", "Prop_Hammer", "Prop_Bat", "Prop_Axe", "Prop_Glove",
                             "Prop_Pistol", "Prop_Shotgun", "Prop_Uzi", "Prop_Sniper", "Prop_Star", "Prop_Katana",
                             "Prop_Cleaver", "Prop_Marble", "Prop_Bomb", "Prop_CandyTin", "Prop_Rope"}) {
        Prefab* pf = Prefab::Find(prop);
        ASSERT_NE(pf, nullptr) << prop;
        GameObject* go = Instantiate(*pf);
        // Props are plain meshes, so they are checked through a MeshFilter and not a skinned
        // renderer.
        auto* f = go->GetComponent<MeshFilter>();
        ASSERT_NE(f, nullptr);
        EXPECT_GT(f->sharedMesh->vertexCount(), 0);
    }
    EXPECT_EQ(BuildProp("Prop_Unicorn"), nullptr);
}

TEST_F(CharacterModelsTest, EveryFigureKeepsToTheTriangleBudget) {
    // A crowd of 45 is drawn twice a frame (shadows) by a software rasteriser: one full-resolution part more per
    // figure shows at once.
    auto triangles = [](GameObject* m) {
        return m->GetComponentInChildren<SkinnedMeshRenderer>()->sharedMesh->triangleCount();
    };
    // At this limit, 45 figures drawn twice come to 45 * 2 * 2000 = 180,000 triangles a frame.
    for (const CharacterLook& look : CharacterLooks())
        EXPECT_LE(triangles(Instantiate(*Prefab::Find(look.prefab))), 2000) << look.prefab;
    // Guards and the doll are measured straight from their builders, without going through a
    // prefab.
    for (GuardMask mask : {GuardMask::Circle, GuardMask::Triangle, GuardMask::Square})
        EXPECT_LE(triangles(BuildGuardModel(mask)), 2000);
    EXPECT_LE(triangles(BuildDollModel()), 2500) << "the doll stands alone";
}

TEST_F(CharacterModelsTest, AnInstantiatedModelDropsAsARagdoll) {
    GameObject* ground = GameObject::Create("ground");
    ground->AddComponent<BoxCollider>()->size = {20, 0.2f, 20};
    // The box is 0.2 high and centred at -0.1, which puts its top at exactly y = 0.
    ground->transform->SetPosition({0, -0.1f, 0});
    // Placed off the origin and turned, so the fall has to start from where this copy stands. The
    // ground reaches 10 units each way and still lies beneath it.
    GameObject* m = Instantiate(*Prefab::Find("Character_10"), Vector3(2, 0, -2), Quaternion::Euler(0, 200, 0));
    m->GetComponent<Animator>()->SetFloat("Speed", 1);
    Seconds(0.5f);
    Transform* hips = m->GetComponent<Rig>()->bone(BoneIndex(HumanBone::Hips));
    // Read while the animation still holds the body up; it is the height the fall is measured
    // against.
    float standing = hips->position().y;
    Ragdoll* rag = m->GetComponent<Ragdoll>();
    rag->SetActive(true);
    // The push follows SetActive because a kinematic body does not answer to forces.
    rag->rigids[9]->AddForce({0, 1, 3}, ForceMode::VelocityChange);
    Seconds(2.0f);
    EXPECT_LT(hips->position().y, standing - 0.4f);
    EXPECT_GT(hips->position().y, 0.0f);
}

}  // namespace
