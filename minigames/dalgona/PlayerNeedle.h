#pragma once
// PlayerNeedle: the user's needle. It glides over the candy under the stick (its direction times `speed`) and is
// lowered into the candy while a finger is down ("MoveDown"; lifted with "MoveUp"); its tip, a collider tagged
// "Player", cuts the segments it enters. Holding builds a crack pressure: `timeOnHold` rises 1 a second while
// pressed and falls 2.5 a second when released; the crack level is warningScale x timeOnHold, the warning shows
// from 0.75 s of hold and at level 1 the candy cracks (WaitGameOver false). Shown only during Play; every entry
// into Play and every end of the cutting resets the pressure and the pose, and Play takes the finger as it is
// then, so a finger lifted while the round was away does not count as held.
#include <any>

#include "core/GameState.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"

namespace engine {
struct Finger;
}

class PlayerNeedle : public engine::Behaviour {
public:
    // ---- editor-set ----
    float speed = 6.0f;                                // glide speed at a full stick
    engine::Ref<engine::Rigidbody> _rigidbody;         // moved by its velocity
    engine::Ref<engine::Animator> animator;            // "MoveDown", "MoveUp", "Warning"
    engine::Ref<engine::GameObject> model;             // the visible needle
    engine::Ref<engine::ParticleSystem> particle;      // crumbs of a press
    engine::Ref<engine::SpriteRenderer> targetSprite;  // optional: its alpha shows the crack level
    engine::Ref<engine::Renderer> meshRenderer;        // optional: source of `material`
    engine::Ref<engine::Image> imageFill;              // optional: filled 1 - level
    engine::Ref<engine::GameObject> imageWarning;      // optional: the warning sign
    engine::Ref<engine::AudioSource> scratchSound;     // optional: the scrape, looping while pressed in Play
    float warningScale = 0.1f;                         // crack level per second of hold

    // ---- state ----
    engine::Material* material = nullptr;  // meshRenderer's, taken at creation; its alpha shows the level
    bool isMoving = false;
    engine::Vector3 originPos;  // world position at creation
    float timeOnHold = 0.0f;    // the crack pressure, seconds, never below 0
    bool isTouching = false;    // a finger is down, as last seen during Play

    float Level() const { return warningScale * timeOnHold; }
    void ResetState();
    void OnDown(int value);  // the press's animation event: crumbs

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnFingerDown(engine::Finger* finger);
    void OnFingerUp(engine::Finger* finger);
    void Press(bool down);
    void ShowModel(bool shown);
    void ShowLevel(float level);  // the meter, the cracks and the press's shaking
    void Scratch(bool on);
    bool warned_ = false;
};
