#pragma once
// The sound device behind AudioSource: installed by the runner (and by fixtures that install modules one by one);
// tests open the loopback mode to hear the mix. The components' section below is engine internals.
//   Muted    no device: sources keep time, nothing is heard (headless runs, machines without a sound server)
//   Default  the system's default output; falls back to Muted when it cannot be opened
//   Loopback an in-memory device whose output tests render sample by sample
#include <cstdint>

namespace engine {

class AudioClip;
class AudioSource;
class AudioListener;

enum class AudioMode { Muted, Default, Loopback };

class AudioSystem {
public:
    // Installs the per-frame update and opens the device (headless: Muted).
    static void Install(bool headless);
    // Opens the device of `mode` (closing any open one); answers the mode actually in use.
    static AudioMode Open(AudioMode mode, int loopbackFrequency = 44100);
    static void Close();
    static AudioMode Mode();
    static bool HasDevice() { return Mode() != AudioMode::Muted; }

    // Advances every source by dt seconds (the engine calls it once per frame with the unscaled delta).
    static void Update(float dt);

    // Loopback only: renders `frames` stereo 16-bit frames of the current mix into `out` (2 * frames values).
    static bool RenderLoopback(int16_t* out, int frames);

    // ---- engine internals: the audio components use what follows ----
    static int Register(AudioSource* s);
    static void Unregister(int slot);
    static void RegisterListener(AudioListener* l);
    static void UnregisterListener(AudioListener* l);
    static AudioListener* CurrentListener();
    static unsigned AcquireSource();
    static void ReleaseSource(unsigned source);
    static unsigned BufferOf(AudioClip* clip);  // uploads on first use; 0 when muted
    static void ReleaseClip(AudioClip* clip);   // before a clip dies: stops its voices, frees its buffer
    static int Generation();
};

}  // namespace engine
