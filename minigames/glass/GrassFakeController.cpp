/*
 * Breaks a pane on contact or on GlassManager's call, and records it in isBreaked, which the bots'
 * knowledge of the row reads.
 */
#include "minigames/glass/GrassFakeController.h"

#include "gameplay/audio/SoundManager.h"

using namespace engine;

void GrassFakeController::OnTriggerEnter(Collider*) {
    if (!isBreaked) Break();
}

// Has no check of its own: callers test isBreaked first, or the sound and shatter would start
// again.
void GrassFakeController::Break() {
    isBreaked = true;
    if (colliderGlass) colliderGlass->SetEnabled(false);
    SoundManager::Play("sfx_destrucion_glass_window");
    if (breakManager) breakManager->Break(autoHide, explosionForce, explosionRadius, true);
}

void GrassFakeController::ResetBreak() {
    isBreaked = false;
    if (colliderGlass) colliderGlass->SetEnabled(true);
    if (breakManager) breakManager->Reset(false, 1.5f);
}
