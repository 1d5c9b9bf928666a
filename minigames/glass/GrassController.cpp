/*
 * Stores where a pane's pads lie and fades its glow in and out. GlassManager calls UpdateJump once
 * the pane has its final side and then reads the stored places, so a pane moved later needs
 * another call.
 */
#include "minigames/glass/GrassController.h"

#include "engine/tween/Tween.h"

using namespace engine;

namespace {
Tween FadeHighlight(SpriteRenderer* sprite, float to, float seconds) {
    return Tweens::To([sprite] { return sprite->color.a; }, [sprite](float a) { sprite->color.a = a; }, to, seconds)
        .SetTarget(sprite);
}
}  // namespace

void GrassController::Awake() {
    if (highlight) highlight->color.a = 0;
}

void GrassController::Config() {
    jumpPoints.clear();
    for (JumpPoint* p : GetComponentsInChildren<JumpPoint>(true)) jumpPoints.emplace_back(p);
}

void GrassController::UpdateJump() {
    jumps.clear();
    // A missing pad still takes a slot, so the indices of jumps and jumpPoints stay equal.
    for (auto& p : jumpPoints) jumps.push_back(p ? p->transform->position() : Vector3::zero());
    // The start platform's two pads both stay on; only a pane with three has an outside diagonal.
    if (jumpPoints.size() <= 2) return;
    const float x = transform->position().x;
    if (jumpPoints[0]) jumpPoints[0]->gameObject->SetActive(x > 0);
    if (jumpPoints[2]) jumpPoints[2]->gameObject->SetActive(x < 0);
}

void GrassController::ShowHighLight(float t) {
    if (!highlight) return;
    SpriteRenderer* sprite = highlight.get();
    // The fade out is created when the fade in completes, so the two never drive the alpha
    // together. For t = 2: 0.5 s up, 1 s held, 0.5 s down.
    FadeHighlight(sprite, 1, t / 4).OnComplete([sprite, t] { FadeHighlight(sprite, 0, t / 4).SetDelay(t / 2); });
}
