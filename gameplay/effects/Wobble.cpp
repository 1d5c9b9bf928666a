#include "gameplay/effects/Wobble.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Material.h"

using namespace engine;

void Wobble::Start() {
    if (!rend) rend = GetComponent<Renderer>();
    lastPos = transform->position();
    lastRot = transform->eulerAngles();
}

void Wobble::Update() {
    const float dt = Time::deltaTime;
    time += dt;
    wobbleAmountToAddX = Mathf::Lerp(wobbleAmountToAddX, 0, dt * Recovery);
    wobbleAmountToAddZ = Mathf::Lerp(wobbleAmountToAddZ, 0, dt * Recovery);
    pulse = 2 * Mathf::PI * WobbleSpeed;
    wobbleAmountX = wobbleAmountToAddX * Mathf::Sin(pulse * time);
    wobbleAmountZ = wobbleAmountToAddZ * Mathf::Sin(pulse * time);
    if (rend) {
        Material* m = rend->material();
        m->SetFloat("_WobbleX", wobbleAmountX);
        m->SetFloat("_WobbleZ", wobbleAmountZ);
    }
    if (dt > 0) velocity = (lastPos - transform->position()) / dt;
    angularVelocity = transform->eulerAngles() - lastRot;
    wobbleAmountToAddX += Mathf::Clamp((velocity.x + angularVelocity.z * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    wobbleAmountToAddZ += Mathf::Clamp((velocity.z + angularVelocity.x * 0.2f) * MaxWobble, -MaxWobble, MaxWobble);
    lastPos = transform->position();
    lastRot = transform->eulerAngles();
}
