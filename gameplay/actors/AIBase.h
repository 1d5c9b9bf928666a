#pragma once
// AIBase: a lobby walker on the nav mesh. The user's walker wears the selected character and walks where the
// player taps (a marker effect plays there, and wandering holds off for 10 s); a bot walker only wanders. Both
// set off for a random spot of the disc of radius 4 around (1, 0, 1) every idleTimeToMoveRamdom seconds.
// The animator's "Speed" follows the remaining distance, so the walk fades out after the walker stops.
#include <memory>
#include <vector>

#include "core/SaveData.h"
#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"

class AIBase : public engine::Behaviour {
public:
    enum class AgentType { Player = 0, Bot = 1 };

    // ---- editor-set ----
    AgentType type = AgentType::Player;
    engine::NavMeshAgent* agent = nullptr;
    engine::Transform* modelRoot = nullptr;             // where the user's walker puts its character model
    engine::Animator* animator = nullptr;               // the user's walker takes it from each model it puts on
    engine::Camera* cameraTouch = nullptr;              // taps are cast through it
    engine::ParticleSystem* particleOnClick = nullptr;  // played where a tap lands
    int groundLayer = 0;                                // layer mask a tap may land on
    float idleTimeToMoveRamdom = 5.0f;                  // seconds between wanders
    float idleTimeToMoveRamdomRemaining = 0.0f;
    bool useRemainingDistance = true;  // Speed from the remaining distance, else from its sign past stopping
    float remainingDistance = 0.0f;    // the agent's, seen last frame
    float speedZ = 0.0f;               // fed to the animator

    static constexpr float kTapHoldOff = 10.0f;  // seconds without wandering after a tap
    static constexpr float kRayLength = 1000.0f;

    void OnCharacterChanged(std::shared_ptr<CharacterData> current,
                            std::vector<std::shared_ptr<CharacterData>> list = {});
    // A spot given (not the zero vector), or a random one.
    void Goto(engine::Vector3 pos = engine::Vector3::zero());
    // (min + (max - min) u, 0, min + (max - min) v) for (u, v) uniform in the unit disc.
    engine::Vector3 randomPos(float maxDistance = 5.0f, float minDistance = 1.0f);

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void HandleTap();
    void UpdateMove();
    bool subscribed_ = false;
};
