/*
 * Switches a character's built-in weapon models to match the active weapon type.
 */
#include "gameplay/weapons/WeaponPos.h"

#include "engine/core/Random.h"

using namespace engine;

void WeaponPos::Active(WeaponType wt, bool isRandom) {
    // Without a draw the previous index stays, so the same melee model shows again.
    if (isRandom) meleeIndex = Random::Range(0, (int)melees.size());
    for (int i = 0; i < (int)melees.size(); ++i)
        if (melees[i]) melees[i]->SetActive(wt == WeaponType::Melee && i == meleeIndex);
    if (gunGo) gunGo->SetActive(wt == WeaponType::Gun);
    if (throwGo) throwGo->SetActive(wt == WeaponType::Throw);
}

void WeaponPos::ShowEfxRifle() {
    if (efxGun) efxGun->Play();
}
