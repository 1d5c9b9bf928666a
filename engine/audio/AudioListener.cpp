/*
 * Keeps AudioSystem's listener list in step with the component; removal may run more than once,
 * since taking out an absent listener changes nothing.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

AudioListener* AudioListener::Current() { return AudioSystem::CurrentListener(); }
void AudioListener::EngineEnable() { AudioSystem::RegisterListener(this); }
void AudioListener::EngineDisable() { AudioSystem::UnregisterListener(this); }
void AudioListener::EngineDestroy() { AudioSystem::UnregisterListener(this); }
AudioListener::~AudioListener() { AudioSystem::UnregisterListener(this); }

}  // namespace engine
