#pragma once
// The buffs a user's gamer takes on itself, kept as its own flags: shield (OnUIShieldBuff: isShieldUp),
// invisibility (OnUIInviBuff: isInvicible) and speed (OnUISpeedBuff: isSpeedUp, the animator at 1.5 x while it
// lasts). The gamer's OnBuffActive / OnBuffDeActive handlers pass the bus message on:
//
//   void OnBuffActiveHandle(const std::any& obj) { UserBuffs::Apply(*this, obj, true); }
//   velocity = direction * speed * UserBuffs::SpeedFactor(isSpeedUp);
#include <any>
#include <memory>

#include "foundation/EventID.h"
#include "foundation/Messages.h"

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
    // The configured speed factor (GameConfig::buffSpeedExtra) while the speed buff is on, else 1.
    static float SpeedFactor(bool speedUp);
};
