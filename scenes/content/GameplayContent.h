#pragma once
// The gameplay framework's authored content: projectile, weapon and effect templates, and the effects manager
// that pools them. Templates are registered prefabs; a scene makes inactive template objects from them with
// MakeTemplate and hands those to the managers (copies re-run the prefab).
//
//   Projectiles: "Projectile_Bullet" (every gun's; stops and hides on impact), "Projectile_<WeaponId>" for each
//                thrown weapon (its model tumbling; flies on through what it hits)
//   Weapons:     "Weapon_<WeaponId>" for BaseBall, Axe, Boxing (melee); Pistol, Ak, Shotgun, Uzi, Sniper (gun);
//                Star, KnifeVesk, KnifeBrannik, Katana, Hammer (thrown); each model a prop of the character
//                models, along +Z from the grip, to sit on a hand's weapon mount
//   Effects:     "Fx_Money", "Fx_MoneyText", "Fx_Aura", "Fx_Shield", "Fx_TakeBullet"
#include <string>

#include "engine/core/GameObject.h"
#include "gameplay/weapons/Weapon.h"

class FxManager;
class InputManager;
class SoliderController;
namespace engine {
class ParticleSystem;
class Rigidbody;
}  // namespace engine

struct GameplayContent {
    // Registers the prefabs above (once per process).
    static void RegisterPrefabs();
    // An inactive object built from a registered prefab, under `parent` (a scene's template holder).
    static engine::GameObject* MakeTemplate(const std::string& prefab, engine::Transform* parent);
    // An effects manager with every weapon and effect template and the scene's hit, bullet and take-bullet effects.
    static FxManager* BuildFxManager(engine::Transform* parent = nullptr);
    static std::string WeaponPrefabName(WeaponId id);
    // The touch input and its floating stick: a ring base and a knob on a canvas of their own, under the screens.
    // Without `stick` both stay transparent: the fingers still drive it, nothing is drawn.
    static InputManager* BuildInputManager(engine::Transform* parent = nullptr, bool stick = true);
    // A short burst of `count` particles from a small sphere on `go` (non-looping, world space, unlit, fading;
    // stops when its particles are gone): colours blended between a and b, speed and size up to the values given.
    static engine::ParticleSystem* Burst(engine::GameObject* go, engine::Color a, engine::Color b, int count,
                                         float speed, float life, float size);
    // A gamer's body on `go`: layer "Player", a 3 kg upright rigid body and a 1.8 m capsule of `radius`.
    static engine::Rigidbody* AddGamerBody(engine::GameObject* go, float radius);
    // An armed guard from a guard model ("Guard_Circle", ...) at `position`, turned `yaw` degrees, with its
    // muzzle flash.
    static SoliderController* BuildGuard(const std::string& model, engine::Vector3 position, float yaw,
                                         engine::Transform* parent = nullptr);
};
