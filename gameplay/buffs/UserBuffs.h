#pragma once
// The buffs a user's gamer takes on itself, kept as its own flags: shield (OnUIShieldBuff: isShieldUp),
// invisibility (OnUIInviBuff: isInvicible) and speed (OnUISpeedBuff: isSpeedUp, the animator at 1.5 x while it
// lasts). The gamer's OnBuffActive / OnBuffDeActive handlers pass the bus message on:
//
//   void OnBuffActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, true); }
//   void OnAttackHandle(const std::any& obj) override { UserBuffs::TakeAttack(*this, obj); }
//   velocity = direction * speed * UserBuffs::SpeedFactor(isSpeedUp);
#include <any>
#include <memory>

#include "foundation/EventID.h"
#include "foundation/Messages.h"
#include "gameplay/actors/BaseGamer.h"

struct UserBuffs {
    // Switches the flag of the buff the message names (a std::shared_ptr<MessageBuff>); other buffs change nothing.
    template <class Gamer>
    static void Apply(Gamer& gamer, const std::any& obj, bool on) {
        auto msg = std::any_cast<std::shared_ptr<MessageBuff>>(obj);
        if (!msg) return;
        switch (msg->eventID) {
            case EventID::OnUIShieldBuff:
                gamer.isShieldUp = on;
                break;
            case EventID::OnUIInviBuff:
                gamer.isInvicible = on;
                break;
            case EventID::OnUISpeedBuff:
                gamer.isSpeedUp = on;
                if (gamer.anim) gamer.anim->speed = on ? 1.5f : 1.0f;
                break;
            default:
                break;
        }
    }
    // A blow (a std::shared_ptr<MessageAttack>) as the gamer takes it: one naming it is stopped by the shield unless
    // it is forced; otherwise BaseGamer's handling, and `isHit` marks a blow that reached it alive (its death is on
    // the way, so it can no longer win).
    template <class Gamer>
    static void TakeAttack(Gamer& gamer, const std::any& obj) {
        auto msg = std::any_cast<std::shared_ptr<MessageAttack>>(obj);
        if (!msg || msg->victim.get() != gamer.gameObject) return;
        if (gamer.isShieldUp && !msg->forceDeath) return;
        const bool alive = !gamer.isDead && !gamer.isVictory;
        gamer.BaseGamer::OnAttackHandle(obj);
        if (alive) gamer.isHit = true;
    }
    // The configured speed factor (GameConfig::buffSpeedExtra) while the speed buff is on, else 1.
    static float SpeedFactor(bool speedUp);
};
