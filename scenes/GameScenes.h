#pragma once
// Registers every scene of the game (build index 0: the splash, 1: the main scene, then the additive scenes).
void RegisterGameScenes();
