#pragma once
// PlayerState: the state of a bomb-arena gamer (the user's, the bots' and the nav-agent characters'). A state
// above Reborn (Death, Victory) is out of play: blasts, knock-backs and the brain leave it alone.
namespace PlovisMiniGame {

enum class PlayerState { None = 0, Init = 1, Idle = 2, Run = 3, Backwards = 4, Reborn = 5, Death = 6, Victory = 7 };

inline bool IsOutOfPlay(PlayerState s) { return s > PlayerState::Reborn; }

}  // namespace PlovisMiniGame
