/*
 * Records the last requested clip name and logs each play request.
 */
#include "gameplay/SoundManager.h"

#include "engine/core/Log.h"

void SoundManager::Play(const std::string& name) {
    lastPlayed = name;
    engine::Log::Debug("[SoundManager] play " + name);
}
void SoundManager::LoadAllSounds(const std::string&) {}
