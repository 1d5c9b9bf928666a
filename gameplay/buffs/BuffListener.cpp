/*
 * Turns buff start and end messages into changes on one model. The start handler spawns effects
 * through FxManager and keeps them in fields, which the end handler uses to take them away;
 * invisibility swaps the body's material instead. Both handlers are registered only while the
 * component is enabled. The swaps fall back to defaultMaterial, so it has to be known before the
 * first one.
 */
#include "gameplay/buffs/BuffListener.h"

#include <memory>

#include "engine/tween/Tween.h"
#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"
#include "gameplay/effects/FxManager.h"

using namespace engine;

void BuffListener::Awake() {
    // A material set in the editor wins. Otherwise the body's own is stored here, because OnEnable
    // puts defaultMaterial on the body.
    if (!defaultMaterial && skinnedMesh) defaultMaterial = skinnedMesh->sharedMaterial;
}

void BuffListener::OnEnable() {
    EventDispatcherExtension::RegisterListener(EventID::OnBuffActive, {this, &BuffListener::OnBuffActiveHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnBuffDeActive, {this, &BuffListener::OnBuffDeActiveHandle});
    // An end message sent while this was disabled went unheard, so the body starts again from its
    // default look.
    SetInvicible(false);
}

void BuffListener::OnDisable() {
    EventDispatcherExtension::RemoveListener(EventID::OnBuffActive, {this, &BuffListener::OnBuffActiveHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnBuffDeActive, {this, &BuffListener::OnBuffDeActiveHandle});
}

void BuffListener::OnBuffActiveHandle(const std::any& obj) {
    // A payload of another type makes any_cast throw std::bad_any_cast; a null message is merely
    // ignored.
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (!msg) return;
    switch (msg->eventID) {
        case EventID::OnUISpeedBuff:
            // Without an anchor the aura hangs on the model's own transform; the shield below does
            // the same.
            efxSpeed = FxManager::MagicAuraCyanFx(efxSpeedParticlePos ? efxSpeedParticlePos.get() : transform);
            efxSpeedParticle = efxSpeed ? efxSpeed->GetComponentInChildren<ParticleSystem>(true) : nullptr;
            if (efxSpeedParticle) efxSpeedParticle->Play();
            break;
        case EventID::OnUIInviBuff:
            SetInvicible(true);
            break;
        case EventID::OnUIShieldBuff:
        case EventID::OnUITugX2ForceBuff:
            shieldBuff = FxManager::ProtectShieldFx(shieldBuffPos ? shieldBuffPos.get() : transform);
            break;
        default:
            break;
    }
}

void BuffListener::OnBuffDeActiveHandle(const std::any& obj) {
    auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
    if (!msg) return;
    switch (msg->eventID) {
        case EventID::OnUISpeedBuff:
            if (efxSpeedParticle) efxSpeedParticle->Stop();
            // The aura object stays for 0.25 seconds after its particles are told to stop, rather
            // than vanishing at once.
            if (efxSpeed) Object::Destroy(efxSpeed.get(), 0.25f);
            break;
        case EventID::OnUIInviBuff:
            SetInvicible(false);
            break;
        case EventID::OnUIShieldBuff:
        case EventID::OnUITugX2ForceBuff:
            if (shieldBuff) Object::Destroy(shieldBuff.get(), 0.25f);
            break;
        default:
            break;
    }
}

void BuffListener::SetInvicible(bool active) {
    if (skinnedMesh) skinnedMesh->SetMaterial(active ? invicibleMaterial : defaultMaterial);
}

void BuffListener::SetTarget(bool active) {
    // Without a target look the body keeps its own rather than losing its material.
    if (skinnedMesh && (!active || targetMaterial)) skinnedMesh->SetMaterial(active ? targetMaterial : defaultMaterial);
}

// Replaces the fallback as well as the current look, so a later SetInvicible(false) or
// SetTarget(false) returns to this material.
void BuffListener::SetDefaultMaterial(MaterialPtr material) {
    defaultMaterial = material;
    if (skinnedMesh) skinnedMesh->SetMaterial(material);
}

void BuffListener::SetDefaultMaterialColor(Color color, const std::string& property, float timeAnimation, bool isLoop) {
    if (!skinnedMesh) return;
    // The tween keeps this material pointer, so it goes on colouring the same material even if the
    // mesh is given another one later.
    Material* m = skinnedMesh->material();
    Tween t = Tweens::To([m, property] { return m->GetColor(property); },
                         [m, property](Color c) { m->SetColor(property, c); }, color, timeAnimation)
                  .SetTarget(skinnedMesh.get());
    if (isLoop) t.SetLoops(-1);
}
