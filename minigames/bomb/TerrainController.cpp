/*
 * Sorts the arena's grid cells by ring and bombs, and answers position queries from the result.
 * CreateBoard lays the cells out; while isRun is set, Update calls UpdatePoints at intervals to
 * flag them and refill two lists of pointers into `points`. The position tests and random picks
 * only read what the last refresh left, so they can lag behind a moving bomb or ring.
 */
#include "minigames/bomb/TerrainController.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "minigames/bomb/BombGameplayManager.h"
#include "minigames/bomb/BombObject.h"
#include "minigames/bomb/BorderController.h"

using namespace engine;

namespace PlovisMiniGame {

namespace {
float FlatDistance(Vector3 a, Vector3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return Mathf::Sqrt(dx * dx + dz * dz);
}
}  // namespace

Vector3 TerrainController::Center() const { return border ? border->transform->position() : Vector3::zero(); }

void TerrainController::CreateBoard() {
    // The two lists point into this vector, so all three are emptied together; the lists stay
    // empty until UpdatePoints runs.
    points.clear();
    withInBorderPoints.clear();
    safePoints.clear();
    const Vector3 o = Center();
    points.reserve((size_t)std::max(boardSize.x, 0) * (size_t)std::max(boardSize.y, 0));
    for (int r = 0; r < boardSize.y; ++r)
        for (int c = 0; c < boardSize.x; ++c) {
            Cell cell;
            // Subtracting half of (count - 1) centres the cells: 4 columns 1 m wide lie at -1.5,
            // -0.5, 0.5 and 1.5 from the ring.
            cell.position = Vector3(o.x + pointSize.x * (c - (boardSize.x - 1) * 0.5f), o.y,
                                    o.z + pointSize.z * (r - (boardSize.y - 1) * 0.5f));
            points.push_back(cell);
        }
}

Vector2Int TerrainController::CellPosition(Vector3 p) const {
    const Vector3 c = Center();
    const float left = c.x - boardSize.x * pointSize.x * 0.5f;
    const float back = c.z - boardSize.y * pointSize.z * 0.5f;
    // Floor, since a plain cast rounds towards zero: 0.5 m left of a 1 m grid must give column -1,
    // which GetCell refuses, not column 0.
    return Vector2Int{(int)Mathf::Floor((p.x - left) / pointSize.x), (int)Mathf::Floor((p.z - back) / pointSize.z)};
}

Cell* TerrainController::GetCell(int column, int row) {
    if (column < 0 || row < 0 || column >= boardSize.x || row >= boardSize.y) return nullptr;
    const size_t i = (size_t)column + (size_t)row * (size_t)boardSize.x;
    return i < points.size() ? &points[i] : nullptr;
}

bool TerrainController::IsSafePosition(Vector3 p) {
    const Cell* cell = GetCell(p);
    return cell && cell->flag == CellFlag::Safe;
}

bool TerrainController::IsWithinTheBorderPosition(Vector3 p) {
    const Cell* cell = GetCell(p);
    return cell && cell->flag != CellFlag::OutRange;
}

Vector3 TerrainController::GetRandomWithInBorderPosition() const {
    if (withInBorderPoints.empty()) return Vector3::zero();
    return withInBorderPoints[Random::Range(0, (int)withInBorderPoints.size())]->position;
}

Vector3 TerrainController::GetRandomSafePosition() const {
    // When bombs cover the whole inside, a bot still gets a point within the ring.
    if (safePoints.empty()) return GetRandomWithInBorderPosition();
    return safePoints[Random::Range(0, (int)safePoints.size())]->position;
}

void TerrainController::UpdatePoints() {
    withInBorderPoints.clear();
    safePoints.clear();
    const Vector3 c = Center();
    const float radius = border ? border->currentRadius : 0.0f;
    for (size_t i = points.size(); i-- > 0;) {
        Cell& cell = points[i];
        if (FlatDistance(cell.position, c) <= radius) {
            cell.flag = CellFlag::Safe;
            withInBorderPoints.push_back(&cell);
        } else {
            cell.flag = CellFlag::OutRange;
        }
    }
    // Runs after the ring pass, which rewrites every flag and so wipes the marks of bombs that
    // have moved or gone.
    if (controller)
        for (const Ref<BombObject>& bomb : controller->bombs) {
            if (!bomb) continue;
            const Vector3 at = bomb->transform->position();
            const float r = bomb->radius;
            const Vector2Int home = CellPosition(at);
            const int a = (int)Mathf::Floor(r / pointSize.x), b = (int)Mathf::Floor(r / pointSize.z);
            for (int row = home.y - b; row <= home.y + b; ++row)
                for (int col = home.x - a; col <= home.x + a; ++col) {
                    Cell* cell = GetCell(col, row);
                    if (cell && FlatDistance(cell->position, at) <= r) cell->flag = CellFlag::BombSide;
                }
        }
    // The safe list: the inside cells no bomb marked, in the same order.
    for (Cell* cell : withInBorderPoints)
        if (cell->flag == CellFlag::Safe) safePoints.push_back(cell);
}

void TerrainController::Update() {
    if (!isRun) return;
    // The test is strict, so a timer at exactly 0 waits one more frame. While isRun is off, the
    // timer keeps its value.
    if (timeLeft < 0) {
        UpdatePoints();
        timeLeft = updateIntever;
    } else {
        timeLeft -= Time::deltaTime;
    }
}

}  // namespace PlovisMiniGame
