#pragma once
// AddInvertedMeshCollider: turns the object's mesh inside out (every triangle's winding flipped) and gives it a
// mesh collider of that mesh, so things inside a closed shape (a glass jar, a dome) stay inside. Runs when the
// object is first active.
#include "engine/core/Behaviour.h"

class AddInvertedMeshCollider : public engine::Behaviour {
public:
    bool removeExistingColliders = false;  // the object's colliders go first

    void CreateInvertedMeshCollider();
    void RemoveExistingColliders();  // at once, not at the end of the frame
    void InvertMesh();               // reverses the whole triangle list of the object's own mesh

protected:
    void Start() override { CreateInvertedMeshCollider(); }
};
