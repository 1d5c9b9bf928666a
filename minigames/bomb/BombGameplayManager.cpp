/*
 * Turns round states, clock ticks and the user's death into the course of the bomb arena. Init
 * resets the values, a fresh Play sets the flag that Update waits for and starts the grid and the
 * ring, and Update then times the waves and checks for an end. Each wave queues delayed drops, and
 * a bomb reports back through a callback when it blows up. The endings go through GameComplete or
 * GameOver, which stop the arena and pass the result to RoundOutcome. The static queries work
 * through the single instance and have fixed fallbacks for when it is absent.
 */
#include "minigames/bomb/BombGameplayManager.h"

#include <algorithm>

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/nav/NavMesh.h"
#include "engine/tween/Tween.h"
#include "gameplay/actors/SoliderController.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/GamerManager.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/round/TimeCoundownBase.h"
#include "minigames/bomb/BombObject.h"
#include "minigames/bomb/BorderController.h"
#include "minigames/bomb/MagicManager.h"
#include "minigames/bomb/PlayerBomb.h"
#include "minigames/bomb/TerrainController.h"

using namespace engine;

namespace PlovisMiniGame {

// ---- lifetime and listeners ----

void BombGameplayManager::Awake() { instance = this; }

void BombGameplayManager::OnDestroy() {
    // The check matters when a new manager has woken before the old one goes: the old one must not
    // clear its successor's entry.
    if (instance.get() == this) instance.reset();
}

void BombGameplayManager::OnEnable() {
    GameStateManager::OnStateChanged += {this, &BombGameplayManager::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged += {this, &BombGameplayManager::OnTimeCoundownChanged};
    // A player set after this point is not subscribed; its death is still found by the UserDead
    // check in Update. The flag lets OnDisable remove just what was added.
    if (player) {
        player->OnStateChangedEvent += {this, &BombGameplayManager::OnPlayerStateChanged};
        subscribedPlayer_ = true;
    }
}

void BombGameplayManager::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &BombGameplayManager::OnGameStateChanged};
    TimeCoundownBase::OnTimeCoundownChanged -= {this, &BombGameplayManager::OnTimeCoundownChanged};
    if (subscribedPlayer_ && player) player->OnStateChangedEvent -= {this, &BombGameplayManager::OnPlayerStateChanged};
    subscribedPlayer_ = false;
    Tweens::Kill(this);
}

void BombGameplayManager::SetTimeLeft(float value) {
    timeLeft_ = Mathf::Max(value, 0.0f);
    OnGameTimeUpdate.Invoke(timeLeft_);
}

bool BombGameplayManager::UserDead() const { return player && player->state() == PlayerState::Death; }

void BombGameplayManager::OnGameStateChanged(GameState current, GameState, const std::any& data) {
    switch (current) {
        case GameState::Init:
            GameInit();
            break;
        case GameState::Play: {
            // The arena starts with the round itself: no bomb falls during the countdown. A resume (after a
            // pause or a revive) finds it running already.
            const bool resume = data.type() == typeid(bool) && std::any_cast<bool>(data);
            if (!resume) Play();
            break;
        }
        case GameState::RebornContinue:
            Reborn();
            break;
        default:
            break;
    }
}

// ---- the round ----

void BombGameplayManager::GameInit() {
    if (border) border->Init();
    SetTimeLeft(gameTime);
    spawnBombTimeLeft = 1.0f;
    isStart = false;
    bombs.clear();
}

void BombGameplayManager::Play() {
    isStart = true;
    if (terrainController) {
        terrainController->isRun = true;
        // The bots draw their first cells in this same Play: give them a grid of this ring.
        terrainController->UpdatePoints();
    }
    if (border) border->isRun = true;
}

void BombGameplayManager::Stop() {
    isStart = false;
    if (terrainController) terrainController->isRun = false;
    if (border) border->isRun = false;
}

void BombGameplayManager::Update() {
    if (!isStart) return;
    std::erase_if(bombs, [](const Ref<BombObject>& b) { return !b; });
    if (timeLeft_ > 0) {
        // The share runs from 0 to 1 over the first 80 % of the round. With 60 s, 36 left and
        // sizes 3 to 5: 24 / 48 = 0.5, so 3 + 1 = 4 bombs. The cast cuts fractions, so 5 comes
        // only from 12 s left on.
        const float share = Mathf::Clamp01((gameTime - timeLeft_) / (0.8f * gameTime));
        bombCount = minBomb + (int)(share * (float)(maxBomb - minBomb));
        spawnBombTimeLeft -= Time::deltaTime;
        if (spawnBombTimeLeft < 0) {
            spawnBombTimeLeft = spawnBombTimeDelay;
            SpawnRandomBoom();
        }
    }
    // Death is checked before the last-one-standing rule, so a user found dead along with the last
    // bot loses.
    if (UserDead()) {
        GameOver(false);
        return;
    }
    if (GamerManager::TotalPlayer <= 1 && GameStateManager::CurrentState() == GameState::Play) GameComplete();
}

void BombGameplayManager::GameComplete() {
    // Both the clock and Update can call this, so a call after the decision must not replay the
    // cheer.
    if (RoundOutcome::Decided()) return;
    if (player) {
        // The winner cheers facing the camera, whichever way it was running; the close-up shows the gamer, not
        // the marker over it.
        if (GameObject* cam = GameObject::FindWithTag(GameTags::MainCamera)) {
            Vector3 to = cam->transform->position() - player->transform->position();
            to.y = 0;
            if (to.sqrMagnitude() > 1e-4f) player->transform->SetForward(to.normalized());
        }
        player->TriggerAnimation(AnimationHashConstant::VictoryParam);
        player->SetWarning(false);
    }
    RoundOutcome::Win(endDelay, this);
    Stop();
}

void BombGameplayManager::GameOver(bool isTimeOut) {
    Stop();
    RoundOutcome::Lose(isTimeOut, isTimeOut, endDelay, this);
}

void BombGameplayManager::OnPlayerStateChanged(PlayerState state) {
    if (state == PlayerState::Death) GameOver(false);
}

void BombGameplayManager::OnTimeCoundownChanged(int countDown, int totalTime, float) {
    gameTime = (float)totalTime;
    SetTimeLeft((float)countDown);
    if (countDown <= 0 && !UserDead()) GameComplete();
}

void BombGameplayManager::Reborn() {
    // The wave timer and the list of bombs carry on from where the death left them, since their
    // reset is in GameInit.
    isStart = true;
    if (terrainController) terrainController->isRun = true;
    if (border) border->isRun = true;
    if (player) player->Reborn();
    GameStateManager::Ready(true);
}

// ---- waves ----

void BombGameplayManager::SpawnRandomBoom() {
    const float radius = border ? border->currentRadius : 0.0f;
    for (int i = 0; i < bombCount; ++i) {
        const Vector3 point = GetRandomBombSpawnPosition(radius);
        // The points are fixed now although the drops come later, the fifth after 4 * 0.25 = 1 s.
        // SetTarget ties them to this manager, so Tweens::Kill in OnDisable cancels the pending
        // ones along with their captured this.
        Tweens::DelayedCall((float)i * dropInterval, [this, point] { DropBomb(point); }, true).SetTarget(this);
    }
}

void BombGameplayManager::DropBomb(Vector3 point) {
    // The bomb can outlive the manager, so its callback holds a Ref and tests it instead of
    // keeping a bare this.
    Ref<BombGameplayManager> self = this;
    BombObject* bomb = MagicManager::DropBombs(point, dropHeight, [self](BombObject* b) {
        if (self) self->OnBombDestroy(b);
    });
    // A bomb over a gap is gone already: it never joins the list.
    if (bomb && bomb->hasGround) bombs.emplace_back(bomb);
}

void BombGameplayManager::OnBombDestroy(BombObject* bomb) {
    std::erase_if(bombs, [bomb](const Ref<BombObject>& b) { return !b || b.get() == bomb; });
}

Vector3 BombGameplayManager::GetRandomBombSpawnPosition(float radius) {
    const Vector2 u = Random::insideUnitCircle();
    return Vector3(u.x * radius, 0, u.y * radius);
}

// ---- static queries ----

Vector3 BombGameplayManager::GetMoveablePosition(Vector3 point) {
    NavMeshHit hit;
    return NavMesh::SamplePosition(point, hit, 100.0f, NavMesh::AllAreas) ? hit.position : point;
}

Vector3 BombGameplayManager::GetRandomInRangePosition() {
    BombGameplayManager* self = instance.get();
    return self && self->terrainController ? self->terrainController->GetRandomWithInBorderPosition() : Vector3::zero();
}

Vector3 BombGameplayManager::GetRandomInRangeSafePosition() {
    BombGameplayManager* self = instance.get();
    return self && self->terrainController ? self->terrainController->GetRandomSafePosition() : Vector3::zero();
}

Vector3 BombGameplayManager::GetRunPosition(bool safe) {
    // With no manager or grid the goal starts as zero, so the run heads for the nav-mesh point
    // nearest the world origin.
    return GetMoveablePosition(safe ? GetRandomInRangeSafePosition() : GetRandomInRangePosition());
}

bool BombGameplayManager::WithInTheBorder(Vector3 p) {
    BombGameplayManager* self = instance.get();
    return self && self->terrainController && self->terrainController->IsWithinTheBorderPosition(p);
}

bool BombGameplayManager::IsSafeArea(Vector3 p) {
    BombGameplayManager* self = instance.get();
    return self && self->terrainController && self->terrainController->IsSafePosition(p);
}

bool BombGameplayManager::IsOutBorder(Vector3 p) {
    BombGameplayManager* self = instance.get();
    if (!self || !self->border) return false;
    const Vector3 c = self->border->transform->position();
    const float dx = p.x - c.x, dz = p.z - c.z;
    // Squares are compared to spare the root, and a point exactly on the ring counts as inside: at
    // 3 and 4 metres off with radius 5, 25 > 25 is false.
    return dx * dx + dz * dz > self->border->currentRadius * self->border->currentRadius;
}

bool BombGameplayManager::IsOutBorder(GameObject* target) {
    if (!target || !IsOutBorder(target->transform->position())) return false;
    // The result does not depend on the shot: with no guard at hand nobody fires, yet the target
    // is still reported as out.
    SoliderKill(target);
    return true;
}

void BombGameplayManager::SoliderKill(GameObject* target) {
    BombGameplayManager* self = instance.get();
    if (!self || self->soliders.empty()) return;
    const Ref<SoliderController>& guard = self->soliders[Random::Range(0, (int)self->soliders.size())];
    if (guard) guard->Fire(target);
}

Vector3 BombGameplayManager::InsideBorder(Vector3 origin, float margin) {
    BombGameplayManager* self = instance.get();
    if (!self || !self->border) return origin;
    const Vector3 c = self->border->transform->position();
    const Vector3 flat(origin.x - c.x, 0, origin.z - c.z);
    // With radius 6 and margin 1.5 the limit is 4.5: a point 9 m from the centre moves to 4.5 m on
    // the same bearing and keeps its height. A ring smaller than the margin gives 0, which is the
    // centre itself.
    const float limit = Mathf::Max(self->border->currentRadius - margin, 0.0f);
    if (flat.magnitude() <= limit) return origin;
    const Vector3 p = c + flat.normalized() * limit;
    return Vector3(p.x, origin.y, p.z);
}

}  // namespace PlovisMiniGame
