#pragma once
// Cell: one square of the arena grid (TerrainController), its centre and what the last refresh made of it.
#include "engine/math/Vector.h"

namespace PlovisMiniGame {

enum class CellFlag {
    Safe = 0,      // inside the ring and away from every bomb
    OutRange = 1,  // outside the ring
    BombSide = 2,  // within a live bomb's radius (also a cell outside the ring, until the next refresh)
};

struct Cell {
    engine::Vector3 position;  // the square's centre, world coordinates
    CellFlag flag = CellFlag::Safe;
};

}  // namespace PlovisMiniGame
