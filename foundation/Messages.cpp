/*
 * Turns a jump pad's direction into the unit vector its message carries; a value outside the enum
 * gives the zero vector.
 */
#include "foundation/Messages.h"

using namespace engine;

MessageJump::MessageJump(JumpDirector director) : jumpDirector(director) {
    switch (director) {
        case JumpDirector::Top:
            forward = Vector3::forward();
            break;
        case JumpDirector::TopLeft:
            // The vector (-3, 0, 4) has length 5, hence (-0.6, 0, 0.8).
            forward = (Vector3::left() * 3.0f + Vector3::forward() * 4.0f).normalized();
            break;
        case JumpDirector::TopRight:
            forward = (Vector3::right() * 3.0f + Vector3::forward() * 4.0f).normalized();
            break;
        default:
            forward = Vector3::zero();
            break;
    }
}
