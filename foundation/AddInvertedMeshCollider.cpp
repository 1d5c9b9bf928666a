/*
 * Reverses the winding of the object's mesh first, then hands the reversed triangles to a newly
 * added mesh collider.
 */
#include "foundation/AddInvertedMeshCollider.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/render/Renderer.h"

using namespace engine;

void AddInvertedMeshCollider::CreateInvertedMeshCollider() {
    if (removeExistingColliders) RemoveExistingColliders();
    InvertMesh();
    auto* collider = gameObject->AddComponent<MeshCollider>();
    // With no filter or mesh, the collider is still added but gets no mesh here.
    if (auto* filter = gameObject->GetComponent<MeshFilter>(); filter && filter->sharedMesh)
        collider->SetMesh(filter->sharedMesh->vertices(), filter->sharedMesh->triangles());
}

void AddInvertedMeshCollider::RemoveExistingColliders() {
    for (Collider* c : gameObject->GetComponents<Collider>()) Object::DestroyImmediate(c);
}

void AddInvertedMeshCollider::InvertMesh() {
    auto* filter = gameObject->GetComponent<MeshFilter>();
    if (!filter || !filter->sharedMesh) return;
    Mesh* mesh = filter->mesh();
    std::vector<int>& tris = mesh->EditTriangles();
    // Triples stay together while each flips: 0,1,2,3,4,5 becomes 5,4,3,2,1,0. A second call
    // restores the first order.
    std::reverse(tris.begin(), tris.end());
    mesh->MarkModified();
}
