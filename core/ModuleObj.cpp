/*
 * Copies the world poses of a piece's two marker transforms into plain fields; an unset marker
 * leaves its fields unchanged.
 */
#include "core/ModuleObj.h"

#include "engine/core/Transform.h"

void ModuleObj::UpdatePos() {
    if (enterTransform) {
        enterPosition = enterTransform->position();
        enterRoteta = enterTransform->rotation();
    }
    if (exitTransform) {
        exitPosition = exitTransform->position();
        exitRotate = exitTransform->rotation();
    }
}
