/*
 * Turns touches into aiming and shots, and decides the round from the result. Presses and releases
 * move `aimStatus` from None through Aiming and Aimed to Fire; tween callbacks make some of these
 * steps, so they check their state again before acting. A release casts the ray and sends a hit
 * gamer to Fire, at once or when the bullet flight ends, and Fire posts OnAttack. `victims` ties
 * shooting to the verdict: sniper marks fill it, shots empty it, and a green phase that finds a
 * live mark loses the round.
 */
#include "minigames/redlight/AimController.h"

#include <algorithm>
#include <cmath>

#include "core/GameStateManager.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Ray.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UITweens.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "foundation/UIPerfectToast.h"
#include "gameplay/effects/FxManager.h"
#include "gameplay/input/InputManager.h"
#include "gameplay/round/GameLayers.h"
#include "gameplay/round/RoundOutcome.h"
#include "gameplay/weapons/WeaponGO.h"
#include "minigames/redlight/BulletCinema.h"
#include "minigames/redlight/GreenLightFiniteState.h"

using namespace engine;

namespace {

// Keeps a rotation about one axis (0: x, 1: y) within [min, max] degrees.
Quaternion ClampAboutAxis(Quaternion q, int axis, float min, float max) {
    // A w of 0 is a half turn, whose half-angle tangent is infinite, so it is returned unchanged
    // instead of dividing by zero. Otherwise dividing by w leaves tan(angle / 2) in the axis
    // component. A 120 degree turn about y has y 0.866 and w 0.5, so c is 1.73 and the angle 120;
    // a maximum of 90 makes c tan(45) = 1.
    if (q.w == 0) return q;
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1;
    float& c = axis == 0 ? q.x : q.y;
    const float angle = Mathf::Clamp(2.0f * Mathf::Rad2Deg * std::atan(c), min, max);
    c = Mathf::Tan(0.5f * Mathf::Deg2Rad * angle);
    return q.normalized();
}

// The centre of a screen graphic in screen pixels (bottom-left origin).
Vector2 ScreenCentre(Graphic* g) {
    // The canvas scale turns canvas units into pixels: a centre of (400, 300) at scale 1.5 gives
    // (600, 450). A missing canvas or a scale of 0 or less counts as 1.
    RectTransform* rt = g->rectTransform();
    Canvas* canvas = rt ? rt->rootCanvas() : nullptr;
    const float scale = canvas && canvas->scaleFactor() > 0 ? canvas->scaleFactor() : 1.0f;
    return rt ? rt->CanvasRect().center() * scale : Vector2();
}

void Fade(Graphic* g, float to, float seconds) {
    if (!g) return;
    Tweens::Kill(g);
    DOFade(g, to, seconds);
}

}  // namespace

void AimController::Awake() {
    instance = this;
    tf = transform;
    originRot = tf->localEulerAngles();
    Ref<AimController> self = this;
    if (bulletCinema)
        bulletCinema->onDone = [self](GameObject* go, Vector3 hitPoint) {
            // The flight can outlast the rig, hence the check. Normal time comes back before Fire,
            // and a flight that ends without a target does only that.
            if (!self) return;
            self->slowedByCinema_ = false;
            Time::timeScale = 1.0f;
            if (go) self->Fire(go, hitPoint);
        };
}

void AimController::OnDestroy() {
    if (instance.get() == this) instance.reset();
    // A round left during a slow-motion shot gives the game its normal time back.
    if (slowedByCinema_) Time::timeScale = 1.0f;
}

void AimController::Start() {
    // The round's camera may be built into the rig after the rig itself.
    if (!gameCamera) gameCamera = GetComponentInChildren<Camera>(true);
}

void AimController::OnEnable() {
    InputManager::OnTouchDown += {this, &AimController::OnTouchDownHandle};
    InputManager::OnTouchUp += {this, &AimController::OnTouchUpHandle};
    EventDispatcherExtension::RegisterListener(EventID::OnSniperTarget, {this, &AimController::OnSniperTargetHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnFSMStateEnter, {this, &AimController::OnFSMStateEnterHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnTimeout, {this, &AimController::OnTimeoutHandle});
    GameStateManager::OnStateChanged += {this, &AimController::OnGameStateChanged};
}

void AimController::OnDisable() {
    InputManager::OnTouchDown -= {this, &AimController::OnTouchDownHandle};
    InputManager::OnTouchUp -= {this, &AimController::OnTouchUpHandle};
    EventDispatcherExtension::RemoveListener(EventID::OnSniperTarget, {this, &AimController::OnSniperTargetHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnFSMStateEnter, {this, &AimController::OnFSMStateEnterHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnTimeout, {this, &AimController::OnTimeoutHandle});
    GameStateManager::OnStateChanged -= {this, &AimController::OnGameStateChanged};
    // Stops the delayed reset, which has this object as its target; the recoil runs on `tf` and is
    // stopped below.
    Tweens::Kill(this);
    if (tf) Tweens::Kill(tf);
}

void AimController::ShowSight(bool show) {
    for (Graphic* g : {aimPoint.get(), focalAtNormal.get(), focalAtAim.get()})
        if (g) g->gameObject->SetActive(show);
}

// Init sets both parts straight at once and zooms in; Ready zooms back out, so Play begins with
// status None and the first shot needs a press on the crosshair. Ready also drops marks left from
// an earlier round, which could otherwise lose the new one at its first green phase.
void AimController::OnGameStateChanged(GameState current, GameState, const std::any&) {
    switch (current) {
        case GameState::Init:
            verticleRot = horizonRot = Quaternion::identity();
            if (verticleTf) verticleTf->SetLocalEulerAngles(Vector3::zero());
            if (horizonTf) horizonTf->SetLocalEulerAngles(Vector3::zero());
            StartAim();
            break;
        case GameState::Ready:
            verticleRot = horizonRot = Quaternion::identity();
            ShowSight(false);
            ResetAim();
            victims.clear();
            break;
        case GameState::Play:
            ShowSight(true);
            break;
        case GameState::WaitGameOver:
        case GameState::WaitComplete:
            ShowSight(false);
            break;
        default:
            break;
    }
}

void AimController::Update() {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    const bool steady = aimStatus == AimStatus::Aimed || aimStatus == AimStatus::Fire;
    const float k = steady ? speedDeltaAtAim : 1.0f;
    const Vector2 d = InputManager::TouchDist();
    verticleRot = verticleRot * Quaternion::Euler(0, k * d.x * speedX, 0);
    horizonRot = horizonRot * Quaternion::Euler(-k * d.y * speedY, 0, 0);
    // The targets are clamped, not the shown rotations, so the excess of a drag is not stored and
    // dragging back acts at once.
    if (claimX) horizonRot = ClampAboutAxis(horizonRot, 0, minXAngle, maxXAngle);
    if (claimY) verticleRot = ClampAboutAxis(verticleRot, 1, minYAngle, maxYAngle);
    // The share of the remaining gap closed this frame: a rate of 5 and a frame of 0.02 s give
    // 0.1, so the motion slows as a part nears its target.
    const float t = (aimStatus == AimStatus::Aimed ? smoothTimeAtAim : smoothTime) * Time::deltaTime;
    if (verticleTf) verticleTf->SetLocalRotation(Quaternion::Slerp(verticleTf->localRotation(), verticleRot, t));
    if (horizonTf) horizonTf->SetLocalRotation(Quaternion::Slerp(horizonTf->localRotation(), horizonRot, t));
}

void AimController::StartAim() {
    aimStatus = AimStatus::Aiming;
    if (Camera* cam = gameCamera.get()) {
        // Drops a zoom-out still running, as both tweens would write the field of view.
        Tweens::Kill(cam);
        Ref<AimController> self = this;
        Tweens::To([cam] { return cam->fieldOfView; }, [cam](float v) { cam->fieldOfView = v; }, fovAtAim, timeAnim)
            .SetTarget(cam)
            .OnComplete([self] {
                if (self && self->aimStatus == AimStatus::Aiming) self->aimStatus = AimStatus::Aimed;
            });
    } else {
        aimStatus = AimStatus::Aimed;
    }
    Fade(aimPoint.get(), 0, timeAnim);
    if (focalAtNormal) focalAtNormal->SetAlpha(0);
    Fade(focalAtAim.get(), 1, timeAnim);
}

void AimController::ResetAim() {
    // None from the start of the zoom-out, so a new press on the crosshair can reverse it without
    // waiting for the end.
    aimStatus = AimStatus::None;
    if (Camera* cam = gameCamera.get()) {
        Tweens::Kill(cam);
        Tweens::To([cam] { return cam->fieldOfView; }, [cam](float v) { cam->fieldOfView = v; }, fovAtNormal, timeAnim)
            .SetTarget(cam);
    }
    Fade(aimPoint.get(), 1, timeAnim);
    if (focalAtNormal) focalAtNormal->SetAlpha(1);
    Fade(focalAtAim.get(), 0, timeAnim);
}

Vector2 AimController::CrosshairOnInputPlane() const {
    const Vector2 screen = aimPoint ? ScreenCentre(aimPoint.get()) : Vector2();
    if (InputManager* input = InputManager::instance.get()) {
        const Vector3 p = input->ScreenToPlane(screen);
        return Vector2(p.x, p.y);
    }
    return screen / 100.0f;
}

Ray AimController::AimRay() const {
    if (gameCamera && focalAtAim) {
        const Vector2 s = ScreenCentre(focalAtAim.get());
        return gameCamera->ScreenPointToRay(Vector3(s.x, s.y, 0));
    }
    return Ray(tf->position(), tf->forward());
}

void AimController::OnTouchDownHandle() {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    // Comes before the distance test, so a press anywhere keeps the scope open after a hit. The
    // status is then still Aimed, so no new StartAim is needed and the release fires the next
    // shot.
    Tweens::KillById(ResetAfterFireId);
    const float distance = Vector2::Distance(CrosshairOnInputPlane(), InputManager::StartPosition());
    if (distance <= radiusForAim && aimStatus == AimStatus::None) StartAim();
}

void AimController::OnTouchUpHandle() {
    if (GameStateManager::CurrentState() != GameState::Play) return;
    // A release during the recoil is ignored, which spaces shots by at least timeAnim. A release
    // before the zoom is complete gives up the aim without a shot.
    if (aimStatus == AimStatus::Fire) return;
    if (aimStatus != AimStatus::Aimed) {
        ResetAim();
        return;
    }
    bool hitGamer = false;
    RaycastHit hit;
    if (Physics::Raycast(AimRay(), hit, Mathf::Infinity, targetLayer)) {
        GameObject* go = hit.gameObject();
        if (go && go->CompareTag(GameTags::Player)) {
            // Targets destroyed since they were marked go first; an empty reference left in the
            // list would keep `victims.empty()` false below and hide the wave's last kill.
            victims.erase(std::remove_if(victims.begin(), victims.end(), [](auto& v) { return !v; }), victims.end());
            auto it = std::find_if(victims.begin(), victims.end(), [go](auto& v) { return v.get() == go; });
            bool flying = false;
            if (it != victims.end()) {
                // Set before the shot, because Fire picks its toast from it and may run only when
                // the bullet lands.
                isCorrectTarget = true;
                victims.erase(it);
            } else {
                isCorrectTarget = false;
                StartCinema(go, hit.point);
                // Keeps the last-kill branch below from starting a second flight for the same
                // shot.
                flying = true;
                GameDone(false);
            }
            if (!cinemaAtHeadShoot || !victims.empty())
                Fire(go, hit.point);
            else if (!flying)
                StartCinema(go, hit.point);  // the shot lands when the bullet does
            hitGamer = true;
        } else {
            FxManager::BulletFx(hit.point);
        }
        if (weaponGO) weaponGO->PlayAttackFx();
    }
    Recoil(hitGamer);
}

void AimController::StartCinema(GameObject* go, Vector3 hitPoint) {
    if (!bulletCinema) return;
    // A flight already under way lands first (and gives the time scale back), then this one slows the game.
    bulletCinema->Active(go, hitPoint);
    Time::timeScale = cinemaTimeScale;
    slowedByCinema_ = true;
}

void AimController::Recoil(bool hitGamer) {
    aimStatus = AimStatus::Fire;
    // The kick starts from originRot, not from the present angle, so repeated shots do not add up:
    // with x at 0 and an offset of 5 the rig jumps to -5 and turns back to 0.
    tf->SetLocalEulerAngles(originRot - Vector3(offsetAtFire, 0, 0));
    Tweens::Kill(tf);
    Ref<AimController> self = this;
    DOLocalRotate(tf, originRot, timeAnim).SetUpdate(true).OnComplete([self, hitGamer] {
        if (!self) return;
        self->aimStatus = AimStatus::Aimed;
        // A finger pressed during the recoil could not start an aim, as the status was Fire;
        // staying Aimed lets its release shoot.
        if (InputManager::IsOnFingerDown()) return;
        if (!hitGamer) {
            self->ResetAim();
            return;
        }
        Tweens::DelayedCall(
            self->timeWaitReset,
            [self] {
                if (self) self->ResetAim();
            },
            true)
            .SetId(ResetAfterFireId)
            .SetTarget(self.get());
    });
}

void AimController::Fire(GameObject* go, Vector3 hitPoint) {
    FxManager::BulletFx(hitPoint);
    auto msg = std::make_shared<MessageAttack>();
    msg->source = gameObject;
    msg->attacker = gameObject;
    msg->victim = go;
    msg->delayToDeath = 0;
    msg->forceDeath = false;
    msg->dmgEfx = false;
    EventDispatcherExtension::PostEvent(EventID::OnAttack, msg);
    if (UIPerfectToast* toast = UIPerfectToast::instance())
        toast->Show(isCorrectTarget ? "GOOD JOB" : "WRONG TARGET");
}

void AimController::GameDone(bool isWin) {
    if (isWin)
        RoundOutcome::Win(2.0f, this);
    else
        RoundOutcome::Lose(std::any(), true, 4.0f, this);
}

void AimController::OnSniperTargetHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
    if (!msg || !msg->victim) return;
    // A gamer marked twice is stored once. With two entries one shot would remove only one, and
    // the other could still count as a live target at the next green phase.
    GameObject* go = msg->victim.get();
    if (std::find_if(victims.begin(), victims.end(), [go](auto& v) { return v.get() == go; }) == victims.end())
        victims.emplace_back(go);
}

void AimController::OnFSMStateEnterHandle(const std::any& obj) {
    // The payload has to be posted as a FiniteState*, since any_cast matches the exact type and
    // throws on a pointer to a derived class. The dynamic_cast then lets only green phases
    // through.
    if (!dynamic_cast<GreenLightFiniteState*>(std::any_cast<FiniteState*>(obj))) return;
    isKillTime = false;
    victims.erase(std::remove_if(victims.begin(), victims.end(), [](auto& v) { return !v; }), victims.end());
    if (!victims.empty()) GameDone(false);
}

void AimController::OnTimeoutHandle(const std::any&) { GameDone(true); }
