/*
 * Keeps one static flag for whether music counts as playing; a Play while it is set returns early
 * and does not call actionOnDone.
 */
#include "gameplay/MusicManager.h"

void MusicManager::Play(std::function<void(bool)> actionOnDone, float, bool, float) {
    if (playing_) return;
    playing_ = true;
    if (actionOnDone) actionOnDone(true);
}
void MusicManager::Stop(std::function<void()> actionOnDone, bool, float) {
    playing_ = false;
    if (actionOnDone) actionOnDone();
}
void MusicManager::PlayDefault(float) { Play(); }
void MusicManager::Pause() { playing_ = false; }
void MusicManager::UnPause(float) { playing_ = true; }
