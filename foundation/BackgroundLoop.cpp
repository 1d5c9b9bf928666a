/*
 * Derives the offset straight from the clock instead of adding to it each frame, so no rounding
 * error builds up, and writes the material only when the offset has moved noticeably.
 */
#include "foundation/BackgroundLoop.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace engine;

Material* BackgroundLoop::SharedMaterial() const {
    return meshRenderer && meshRenderer->sharedMaterial ? meshRenderer->sharedMaterial.get() : nullptr;
}

void BackgroundLoop::Awake() {
    meshRenderer = gameObject->GetComponent<MeshRenderer>();
    if (Material* m = SharedMaterial()) organicOffset = m->mainTextureOffset;
}

void BackgroundLoop::Update() {
    if (scrollXSpeed > 0 || scrollYSpeed > 0) SetOffset({Time::time * scrollXSpeed, Time::time * scrollYSpeed});
}

void BackgroundLoop::SetOffset(Vector2 value) {
    // Squared lengths are compared, so no root is needed: a step of 0.001 gives 1e-6, which is
    // well above the limit.
    if ((value - offset).sqrMagnitude() < 9.9999994e-11f) return;
    offset = value;
    if (Material* m = SharedMaterial()) m->SetTextureOffset("_MainTex", value);
}

void BackgroundLoop::OnDisable() {
    if (Material* m = SharedMaterial()) m->SetTextureOffset("_MainTex", organicOffset);
}
