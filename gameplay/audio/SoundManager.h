#pragma once
// SoundManager: plays the game's short sound effects by name, each once on its own temporary player so they
// overlap freely. Clips are found in a run-long name cache, loaded from the resources folder on first use.
//
//   SoundManager::Play("sfx_click");        // nothing without a manager, with an empty name or sound off
//
// Without a manager: Play does nothing, Volume reads 0.65, IsOn reads on.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "foundation/UIToggle.h"

// A pooled player: its object under the manager and the source on it.
struct SoundObj {
    engine::Ref<engine::GameObject> go;
    engine::Ref<engine::AudioSource> aSource;
    SoundObj(engine::Transform* parent, const std::string& name);
};

class SoundManager : public engine::Behaviour {
public:
    // ---- editor-set ----
    bool loadAllSoundsAtStart = true;      // preload soundPath when first active
    std::string soundPath = "Sounds";      // resources folder of the clips
    std::string soundIntro = "sfx_intro";  // played once at start when sound is on
    float soundVolume = 0.65f;             // volume of every effect, 0..1
    engine::Ref<UIToggle> soundToggle;     // the settings switch; none: sound counts as on
    int soundObjTempList = 10;             // size of the optional player pool

    engine::Transform* parrentTransform = nullptr;  // temporary players are its children

    static inline engine::Ref<SoundManager> instance;
    static inline std::map<std::string, engine::AudioClip*> allSounds;  // name -> clip, grows only
    static inline std::vector<SoundObj> soundObjList;                   // empty unless filled by hand
    static inline std::string lastPlayed;  // the last name that reached a player (for tests and the debug panel)

    // ---- static facade ----
    static void Play(const std::string& fileName);
    static float Volume();
    static bool IsOn();
    // Preloads every clip of a resources folder (empty: soundPath); the first clip of a name wins.
    static void LoadAllSounds(const std::string& path = "");

    // ---- scene bindings ----
    void UIPlay(const std::string& fileName) { Play(fileName); }
    void ToggleSound(bool isOn);  // the toggle's change handler: on plays "sfx_click"
    void InitSoundObjTempList();
    void TestComboSound();

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    static std::string Tag();
    void PlayClip(engine::AudioClip* clip, const engine::Vector3* position);
};
