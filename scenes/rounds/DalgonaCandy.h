#pragma once
// The dalgona candies, built from an outline: a caramel disc whose shape is pressed into it.
//
//   Outline    a closed curve around the candy's centre (x right, z away from the camera), resampled into
//              segments of about `segmentLength`; star-shaped from the centre, so every part of the disc can be
//              built as a fan from there.
//   Outer      the ring between the outline and the rim, cut into `outerPieces` OutDetectors (kinematic bodies).
//   Segments   one CutDetector per outline segment, under its outer piece: a crumb filling the groove (its own
//              body, dropping when cut), a trigger the lowered needle enters, and the pressed guide line (hint).
//   Inner      the shape itself in as many chunks (bodies tagged "InPiece") and, `innerInset` inside the outline,
//              a ring of "InPiece" CutDetectors whose triggers break the candy when the needle strays inwards.
// Everything is on the Candy layer, which meets nothing else: a freed piece falls through the tray, the floor
// and all, onto a catcher out of sight.
#include <string>
#include <vector>

#include "engine/math/Math.h"

namespace engine {
class Transform;
}
class CandyPie;

namespace dalgona {

enum class CandyShape { Circle, Triangle, Star, Heart };
inline constexpr CandyShape kCandyShapes[] = {CandyShape::Circle, CandyShape::Triangle, CandyShape::Star,
                                              CandyShape::Heart};
const char* CandyShapeName(CandyShape shape);

struct CandyLook {
    float radius = 1.25f;  // the disc, metres
    float bottom = 0.03f;  // heights above the candy's origin (the tin's floor)
    float top = 0.11f;
    float segmentLength = 0.16f;  // the outline's segments, about
    float groove = 0.07f;         // the pressed line's width (the crumbs)
    float triggerWidth = 0.12f;   // across a segment
    float triggerHeight = 0.3f;   // from just under the top upwards: the needle's tip reaches it once lowered
    float innerInset = 0.3f;      // the inner ring's distance inside the outline
    float innerWidth = 0.1f;
    int outerPieces = 8;
};

// The outline of `shape`, closed (the last point joins the first), anticlockwise seen from above, resampled to
// segments of about look.segmentLength.
std::vector<engine::Vector2> CandyOutline(CandyShape shape, const CandyLook& look = {});

// A candy of `shape` under `parent` (at its origin), with its CandyPie wired to every detector.
CandyPie* BuildCandy(CandyShape shape, engine::Transform* parent, const CandyLook& look = {});

}  // namespace dalgona
