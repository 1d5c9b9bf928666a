#pragma once
// BuffItem: one timed buff of the round (editor data inside the BuffManager). Announces its start
// (OnBuffActive), its progress every played frame (OnBuffUpdate) and its end (OnBuffDeActive), each with a
// MessageBuff naming the buff's request id `eventOn`.
#include "foundation/EventID.h"

class BuffItem {
public:
    bool active = false;              // running
    float totalTime = 3.0f;           // seconds of play the buff lasts
    EventID eventOn = EventID::None;  // the request id (103..113) that starts it
    float elapsed = 0.0f;             // seconds run so far

    BuffItem() = default;
    BuffItem(EventID id, float seconds) : totalTime(seconds), eventOn(id) {}

    void Active();                                // (re)starts from 0 and announces it
    void DoUpdate(float dt);                      // progress, or the end once totalTime has run
    void Deactive();                              // ends it and announces the end (also when it was not running)
    void Reduce(float time) { elapsed += time; }  // shortens the time left
};
