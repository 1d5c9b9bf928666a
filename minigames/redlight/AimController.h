#pragma once
// AimController: the sniper's rifle rig. Dragging turns the view (the vertical part yaws, the horizontal part
// tilts, both smoothed towards their targets and clamped); a press that starts on the crosshair zooms in (FOV
// tween) and ends Aimed; releasing while Aimed fires a ray through the scope on `targetLayer`:
//   a marked target (OnSniperTarget)  "GOOD JOB", shot at once (the wave's last one through the bullet camera
//                                      when cinemaAtHeadShoot is on)
//   any other gamer ("Player" tag)     "WRONG TARGET", the bullet camera at cinemaTimeScale, the round lost
//   anything else                      a bullet impact
// then the rig recoils on real time and is Aimed again; a reset follows at once after a miss, timeWaitReset s
// after a hit ("ResetAfterFire", cancelled by a new touch), never while a finger is down.
// The round: lost (no continue, GameOver 4 s later) when a green phase begins with a target alive or on a wrong
// target; won (Complete 2 s later) when the doll's clock runs out. The first decision stands.
#include <any>
#include <vector>

#include "core/GameState.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"

namespace engine {
class Camera;
class Graphic;
struct Ray;
}  // namespace engine
class BulletCinema;
class WeaponGO;

enum class AimStatus { None = 0, Aiming = 1, Aimed = 2, Fire = 3 };

class AimController : public engine::Behaviour {
public:
    static inline engine::Ref<AimController> instance;
    static inline const char* ResetAfterFireId = "ResetAfterFire";
    static float MinVerticalAngle() { return instance ? instance->minYAngle : -90.0f; }
    static float MaxVerticalAngle() { return instance ? instance->maxYAngle : 90.0f; }

    // ---- editor-set: look ----
    float smoothTime = 5.0f, smoothTimeAtAim = 1.0f;  // smoothing rates per second, normal and Aimed
    float speedX = 0.1f, speedY = 0.1f;               // degrees per pixel of finger movement
    float speedDeltaAtAim = 0.5f;                     // look-speed factor while Aimed or firing
    engine::Ref<engine::Transform> verticleTf;        // turns about the vertical axis
    engine::Ref<engine::Transform> horizonTf;         // tilts about the horizontal axis
    bool claimY = true;                               // limit the turn to [minYAngle, maxYAngle], degrees
    float minYAngle = -90.0f, maxYAngle = 90.0f;
    bool claimX = true;                               // limit the tilt to [minXAngle, maxXAngle], degrees
    float minXAngle = -90.0f, maxXAngle = 90.0f;
    // ---- editor-set: zoom ----
    engine::Ref<engine::Camera> gameCamera;  // none: the camera inside the rig, found at Start
    float fovAtNormal = 60.0f, fovAtAim = 35.0f;  // degrees
    float timeAnim = 0.5f;                        // seconds of the zoom, the fades and the recoil
    float radiusForAim = 1.0f;                    // input-plane units from the crosshair a press may start
    // ---- editor-set: sight (screen graphics; the scope's centre gives the firing direction) ----
    engine::Ref<engine::Graphic> aimPoint;       // the crosshair shown when not aiming
    engine::Ref<engine::Graphic> focalAtNormal;  // the scope overlay's normal and aimed looks
    engine::Ref<engine::Graphic> focalAtAim;
    // ---- editor-set: firing ----
    int targetLayer = 0;  // layer mask of the ray
    engine::Ref<WeaponGO> weaponGO;
    float offsetAtFire = 5.0f;   // degrees of recoil
    float timeWaitReset = 1.0f;  // seconds of real time from a hit to the reset
    float cinemaTimeScale = 0.2f;
    bool cinemaAtHeadShoot = false;  // the wave's last kill through the bullet camera
    engine::Ref<BulletCinema> bulletCinema;

    // ---- run-time ----
    AimStatus aimStatus = AimStatus::None;
    engine::Quaternion verticleRot, horizonRot;  // the parts' target rotations
    engine::Transform* tf = nullptr;
    engine::Vector3 originRot;                          // own local Euler angles at creation
    std::vector<engine::Ref<engine::GameObject>> victims;  // the targets not yet shot
    bool isCorrectTarget = false;
    bool isKillTime = false;

    void Fire(engine::GameObject* go, engine::Vector3 hitPoint);
    void ResetAim();
    void StartAim();
    void GameDone(bool isWin);
    // The ray through the scope's centre (from the camera; from the rig along its forward without one).
    engine::Ray AimRay() const;
    // The crosshair on the touch input's plane, where presses are measured.
    engine::Vector2 CrosshairOnInputPlane() const;

    // ---- the touch steps (InputManager's events call them) ----
    void OnTouchDownHandle();
    void OnTouchUpHandle();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    void OnGameStateChanged(GameState current, GameState last, const std::any& data);
    void OnSniperTargetHandle(const std::any& obj);
    void OnFSMStateEnterHandle(const std::any& obj);
    void OnTimeoutHandle(const std::any& obj);
    void StartCinema(engine::GameObject* go, engine::Vector3 hitPoint);
    void Recoil(bool hitGamer);
    void ShowSight(bool show);
    bool slowedByCinema_ = false;
};
