/*
 * Steers a nav mesh agent every frame and feeds its progress to an animator. For the Player type,
 * Update handles a tap before the movement step, so the tap's hold-off is already in place when
 * the wander timer is checked. That type also follows character changes, which replace the model
 * under modelRoot and the animator with it.
 */
#include "gameplay/actors/AIBase.h"

#include <algorithm>

#include "core/CharactersAsset.h"
#include "core/DataManager.h"
#include "engine/core/Prefab.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Physics.h"
#include "foundation/TransformExtend.h"

using namespace engine;

void AIBase::Awake() {
    if (type != AgentType::Player) return;
    if (CharactersAsset* asset = DataManager::CharactersAsset()) {
        asset->OnChanged += Delegate<void(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>)>(
            this, &AIBase::OnCharacterChanged);
        subscribed_ = true;
    }
    // The event reports only later changes, so the character already selected is put on here.
    if (auto current = DataManager::CurrentCharacter()) OnCharacterChanged(current);
}

void AIBase::OnDestroy() {
    if (!subscribed_) return;
    if (CharactersAsset* asset = DataManager::CharactersAsset())
        asset->OnChanged -= Delegate<void(std::shared_ptr<CharacterData>, std::vector<std::shared_ptr<CharacterData>>)>(
            this, &AIBase::OnCharacterChanged);
}

void AIBase::OnCharacterChanged(std::shared_ptr<CharacterData> current, std::vector<std::shared_ptr<CharacterData>>) {
    if (!modelRoot || !current || !current->modelPrefab) return;
    if (modelRoot->childCount() > 0) TransformExtend::ClearChild(modelRoot);
    GameObject* model = Instantiate(*current->modelPrefab, modelRoot);
    // Looked up anew on each change, as the previous model was cleared above. It ends up null when
    // the new model has none, and UpdateMove then skips the animation.
    animator = model ? model->GetComponent<Animator>() : nullptr;
    if (!animator && model) animator = model->GetComponentInChildren<Animator>();
}

Vector3 AIBase::randomPos(float maxDistance, float minDistance) {
    // With the defaults 5 and 1 the span is 4, so a draw of (0.5, -0.5) gives (3, 0, -1).
    const Vector2 uv = Random::insideUnitCircle();
    const float span = maxDistance - minDistance;
    return {minDistance + span * uv.x, 0, minDistance + span * uv.y};
}

void AIBase::Goto(Vector3 pos) {
    if (!agent) return;
    agent->SetDestination(pos == Vector3::zero() ? randomPos() : pos);
}

void AIBase::Update() {
    if (type == AgentType::Player) HandleTap();
    UpdateMove();
}

void AIBase::HandleTap() {
    // The primary pointer, on its frame down; a finger that landed on the UI (a menu card, a button) is not a tap
    // on the floor behind it.
    const Finger* primary = nullptr;
    for (const Finger* f : Input::fingers())
        if (f->index == 0 && f->down) primary = f;
    if (!primary || primary->startedOverGui || !cameraTouch) return;
    const Ray ray = cameraTouch->ScreenPointToRay({primary->screenPosition.x, primary->screenPosition.y, 0});
    RaycastHit hit;
    // A miss leaves both the destination and the wander timer as they were.
    if (!Physics::Raycast(ray.origin, ray.direction, hit, kRayLength, groundLayer, QueryTriggerInteraction::Collide))
        return;
    if (particleOnClick) {
        particleOnClick->transform->SetPosition(hit.point);
        particleOnClick->Play();
    }
    idleTimeToMoveRamdomRemaining = kTapHoldOff;
    if (agent) agent->SetDestination(hit.point);
}

void AIBase::UpdateMove() {
    if (!agent) return;
    const float remaining = agent->remainingDistance();
    if (useRemainingDistance) {
        // A changed distance reloads speedZ. While it holds still, speedZ loses 0.05 a frame, so a
        // walker stopped at 0.5 fades out in about ten frames.
        if (remaining != remainingDistance) {
            speedZ = remaining;
            remainingDistance = remaining;
        } else if (speedZ > 0) {
            speedZ -= 0.05f;
        } else {
            speedZ = 0;
        }
    } else {
        speedZ = remaining - agent->stoppingDistance >= 0 ? 1.0f : -1.0f;
    }
    // With the default remaining time of 0, the first update sets off at once.
    if (idleTimeToMoveRamdomRemaining > 0) {
        idleTimeToMoveRamdomRemaining -= Time::deltaTime;
    } else {
        idleTimeToMoveRamdomRemaining = idleTimeToMoveRamdom;
        agent->SetDestination(randomPos());
    }
    // Distances above 1 count as full speed; a negative speedZ counts as 0.
    if (animator) animator->SetFloat("Speed", std::clamp(speedZ, 0.0f, 1.0f));
}
