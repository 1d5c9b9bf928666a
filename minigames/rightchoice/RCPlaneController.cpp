/*
 * Applies the two settings to one tile: Caculate changes its look and Active its deadly area, so a
 * tile can show Wrong for a while before it kills.
 */
#include "minigames/rightchoice/RCPlaneController.h"

#include "engine/render/Renderer.h"

using namespace engine;

void RCPlaneController::Caculate(RCPlaneType type) {
    planeType_ = type;
    if (mesh) {
        const MaterialPtr& m = type == RCPlaneType::Correct ? matCorrect
                               : type == RCPlaneType::Wrong ? matWrong
                                                            : matNormal;
        // A material left unset keeps the face as it was.
        if (m) mesh->SetMaterial(m);
    }
    if (safeGo) safeGo->SetActive(type == RCPlaneType::Correct);
}

void RCPlaneController::Active(RCPlaneType type) {
    planeType_ = type;
    if (deadGo) deadGo->SetActive(type == RCPlaneType::Wrong);
}

void RCPlaneController::Reset() {
    Caculate(RCPlaneType::Normal);
    Active(RCPlaneType::Normal);
}
