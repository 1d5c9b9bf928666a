#pragma once
// BuffListener: the visual side of the user's buffs, on a character model: the speed aura, the see-through body
// of invisibility and the shield bubble (also for the tug double force). Bots switch theirs off.
#include <any>

#include "engine/core/Behaviour.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"

class BuffListener : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> shieldBuff;  // the live bubble
    engine::Ref<engine::Transform> shieldBuffPos;
    engine::Ref<engine::Renderer> skinnedMesh;  // the body
    engine::MaterialPtr defaultMaterial;        // the body's own (taken at creation when unset)
    engine::MaterialPtr invicibleMaterial;
    engine::MaterialPtr targetMaterial;
    engine::Ref<engine::GameObject> efxSpeed;  // the live aura
    engine::Ref<engine::ParticleSystem> efxSpeedParticle;
    engine::Ref<engine::Transform> efxSpeedParticlePos;

    void OnBuffActiveHandle(const std::any& obj);  // std::shared_ptr<MessageBuff>
    void OnBuffDeActiveHandle(const std::any& obj);
    void SetInvicible(bool active);
    void SetTarget(bool active);
    void SetDefaultMaterial(engine::MaterialPtr material);
    void SetDefaultMaterialColor(engine::Color color, const std::string& property = "_DiffuseColor",
                                 float timeAnimation = 0.5f, bool isLoop = true);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};
