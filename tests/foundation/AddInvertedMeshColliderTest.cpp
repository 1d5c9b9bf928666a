// The inverted mesh collider: every triangle's winding flipped, the old colliders gone when asked, and a mesh
// collider that keeps a ball inside a closed shape.
#include <gtest/gtest.h>

#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "foundation/AddInvertedMeshCollider.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

class Inverted : public testing_support::EngineTest {};

// Runs both settings of the flag on a fresh cube, so the flipped mesh and the new collider are
// checked whether or not the old colliders go.
TEST_F(Inverted, TheMeshTurnsInsideOutAndGetsAMeshCollider) {
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removing the old colliders" : "keeping them");
        GameObject* go = CreatePrimitive(PrimitiveType::Cube, "Jar");
        go->AddComponent<BoxCollider>();
        // A copy, not a reference: the indices must be held as they were before the component
        // swaps the mesh.
        std::vector<int> before = go->GetComponent<MeshFilter>()->sharedMesh->triangles();
        // Keeps hold of the original mesh, which the filter no longer points to once the component
        // has run.
        auto shared = go->GetComponent<MeshFilter>()->sharedMesh;
        go->AddComponent<AddInvertedMeshCollider>()->removeExistingColliders = remove;
        Frames(1);  // it works when first active
        const std::vector<int>& after = go->GetComponent<MeshFilter>()->sharedMesh->triangles();
        ASSERT_EQ(after.size(), before.size());
        // Reading the whole list backwards flips each winding and also reverses the triangle
        // order: a b c, d e f becomes f e d, c b a.
        for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[before.size() - 1 - i]);
        EXPECT_EQ(shared->triangles(), before) << "the shared mesh other objects use is untouched";
        EXPECT_EQ(go->GetComponent<BoxCollider>() != nullptr, !remove);
        auto* mesh = go->GetComponent<MeshCollider>();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->triangles(), after);
    }
}

TEST_F(Inverted, ABallInsideStaysInside) {
    GameObject* box = CreatePrimitive(PrimitiveType::Cube, "Box");
    // Scaled by 4, the cube reaches from -2 to 2, so its inner floor is at y = -2. A ball of
    // radius 0.3 rests with its centre near -1.7, between the two bounds below.
    box->transform->SetLocalScale({4, 4, 4});
    box->AddComponent<AddInvertedMeshCollider>();
    GameObject* ball = GameObject::Create("Ball");
    ball->transform->SetPosition({0, 0.5f, 0});
    ball->AddComponent<SphereCollider>()->radius = 0.3f;
    ball->AddComponent<Rigidbody>();
    Seconds(3);
    EXPECT_GT(ball->transform->position().y, -2.0f) << "it lies on the inside of the floor";
    EXPECT_LT(ball->transform->position().y, -1.4f);
}

}  // namespace
