#pragma once
// TerrainController: the grid of cells laid over the bomb arena, centred on the ring. While it runs it refreshes
// every `updateIntever` seconds of scaled time: a cell within the ring's radius (horizontal distance from the
// ring's centre) is Safe and inside, the others OutRange; then every cell within a live bomb's radius (falling or
// settled) becomes BombSide and leaves the safe list. The bots pick their destinations from the lists and ask
// what lies under a point; a point beyond the board has no cell, so it is neither safe nor inside.
//
// The board is made once by CreateBoard when the scene is built; the lists are refilled (not reallocated) at
// every refresh, and a bomb visits only the cells of its window, not the whole board.
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "minigames/bomb/Cell.h"

namespace PlovisMiniGame {

class BombGameplayManager;
class BorderController;

class TerrainController : public engine::Behaviour {
public:
    // ---- editor-set ----
    std::vector<Cell> points;                     // the board, row by row: index = column + row x boardSize.x
    engine::Vector3 pointSize{1, 1, 1};           // cell width (x) and depth (z), metres
    engine::Vector2Int boardSize{1, 1};           // columns (x) and rows (y, laid along world z)
    engine::Ref<BorderController> border;         // the ring: its position is the board's centre
    engine::Ref<BombGameplayManager> controller;  // the referee, whose `bombs` are the live bombs
    float updateIntever = 0.2f;                   // seconds between refreshes

    // ---- run-time ----
    std::vector<Cell*> withInBorderPoints;  // inside the ring at the last refresh
    std::vector<Cell*> safePoints;          // inside the ring and away from bombs at the last refresh
    float timeLeft = 0.0f;                  // to the next refresh
    bool isRun = false;                     // refreshing (switched by the referee)

    // Builds the board around the ring's position: boardSize cells, all Safe, lists cleared.
    void CreateBoard();
    // (column, row) of the cell under `position`, which may lie off the board.
    engine::Vector2Int CellPosition(engine::Vector3 position) const;
    Cell* GetCell(int column, int row);  // null off the board
    Cell* GetCell(engine::Vector3 position) { return GetCell(CellPosition(position)); }
    Cell* GetCell(engine::Vector2Int cell) { return GetCell(cell.x, cell.y); }
    bool IsSafePosition(engine::Vector3 position);             // a cell is there and it is Safe
    bool IsWithinTheBorderPosition(engine::Vector3 position);  // a cell is there and it is not OutRange
    engine::Vector3 GetRandomWithInBorderPosition() const;     // a random inside cell's centre; zero: none
    engine::Vector3 GetRandomSafePosition() const;             // a random safe cell's, else an inside one's
    void UpdatePoints();                                       // the refresh

protected:
    void Update() override;

private:
    engine::Vector3 Center() const;
};

}  // namespace PlovisMiniGame
