/*
 * Runs one buff's clock: Active starts it, DoUpdate reports progress and then advances, and
 * Deactive resets it, with each change posted on the event bus.
 */
#include "gameplay/buffs/BuffItem.h"

#include <memory>

#include "foundation/EventDispatcher.h"
#include "foundation/Messages.h"

namespace {
void Post(EventID id, EventID buff, float process = 0, float total = 0, float elapsed = 0) {
    if (!EventDispatcher::Peek()) return;
    auto msg = std::make_shared<MessageBuff>();
    msg->eventID = buff;
    msg->process = process;
    msg->totalTime = total;
    msg->elapsed = elapsed;
    EventDispatcher::Peek()->PostEvent(id, msg);
}
}  // namespace

void BuffItem::Active() {
    elapsed = 0;
    active = true;
    Post(EventID::OnBuffActive, eventOn);
}

void BuffItem::DoUpdate(float dt) {
    if (!active) return;
    // The end is tested before progress is posted. With totalTime 3 and dt 1, the calls report 0,
    // 1/3 and 2/3, and the fourth ends the buff. A totalTime of 0 ends here too, before the
    // division.
    if (totalTime <= elapsed) {
        Deactive();
        return;
    }
    Post(EventID::OnBuffUpdate, eventOn, elapsed / totalTime, totalTime, elapsed);
    elapsed += dt;
}

void BuffItem::Deactive() {
    elapsed = 0;
    active = false;
    Post(EventID::OnBuffDeActive, eventOn);
}
