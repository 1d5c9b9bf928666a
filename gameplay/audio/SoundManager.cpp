/*
 * Resolves a sound name to a clip through the shared allSounds map, loading and caching it on a
 * miss, and passes it to PlayClip, which reuses an idle pooled source or builds a temporary one.
 * The static calls reach the scene's path, volume and toggle through instance, which Awake sets.
 * Start then preloads, hooks the toggle and plays the intro, in that order.
 */
#include "gameplay/audio/SoundManager.h"

#include "engine/audio/Resources.h"
#include "engine/core/Log.h"

using namespace engine;

SoundObj::SoundObj(Transform* parent, const std::string& name) {
    GameObject* obj = GameObject::Create(name, parent);
    AudioSource* src = obj->AddComponent<AudioSource>();
    src->playOnAwake = false;
    go = obj;
    aSource = src;
}

void SoundManager::Awake() {
    instance = this;
    parrentTransform = transform;
}

void SoundManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
    // The list is static while its players are children of this object, so the entries must not
    // outlast the manager.
    soundObjList.clear();
}

void SoundManager::Start() {
    if (loadAllSoundsAtStart) LoadAllSounds(soundPath);
    if (soundToggle)
        soundToggle->OnChangedAction([self = Ref<SoundManager>(this)](bool on) {
            // The handler holds a Ref instead of a bare pointer, so a toggle that changes after
            // the manager is gone does nothing.
            if (self) self->ToggleSound(on);
        });
    else
        Log::Warning(Tag() + " soundToggle NULL");
    if (!soundIntro.empty() && IsOn()) Play(soundIntro);
}

std::string SoundManager::Tag() { return instance ? "[SoundManager] " : ""; }

float SoundManager::Volume() { return instance ? instance->soundVolume : 0.65f; }

bool SoundManager::IsOn() {
    // A missing manager also counts as on, which is why Play tests instance for itself.
    if (!instance || !instance->soundToggle) return true;
    return instance->soundToggle->isOn();
}

void SoundManager::Play(const std::string& fileName) {
    if (!instance || fileName.empty() || !IsOn()) return;
    auto it = allSounds.find(fileName);
    if (it == allSounds.end()) {
        // Only a clip that was found is cached, under the requested name. A missing name is
        // therefore looked up and warned about again on the next call.
        if (AudioClip* clip = Resources::Load<AudioClip>(instance->soundPath + "/" + fileName))
            it = allSounds.emplace(fileName, clip).first;
    }
    if (it == allSounds.end() || !it->second) {
        Log::Warning(Tag() + " There is no sound file with the name [" + fileName +
                     "] in any of the Resources folders.\n Check that the spelling of the fileName (without the "
                     "extension) is correct or if the file exists in under a Resources folder");
        return;
    }
    instance->PlayClip(it->second, nullptr);
}

// The clip must not be null, as its name is read at once. A null position leaves the player where
// it is.
void SoundManager::PlayClip(AudioClip* clip, const Vector3* position) {
    lastPlayed = clip->name;
    // A pooled player that is idle, preferring one that already holds this clip.
    SoundObj* idle = nullptr;
    for (SoundObj& o : soundObjList) {
        if (!o.aSource || o.aSource->isPlaying()) continue;
        if (o.aSource->clip() == clip) {
            idle = &o;
            break;
        }
        // Remembers the first idle player but keeps scanning. If player 1 is idle with another
        // clip and player 3 is idle with this one, player 3 is used.
        if (!idle) idle = &o;
    }
    if (idle) {
        if (position) idle->go->transform->SetPosition(*position);
        idle->aSource->SetClip(clip);
        idle->aSource->volume = soundVolume;
        idle->aSource->loop = false;
        idle->aSource->Play();
        return;
    }
    GameObject* temp = GameObject::Create("TempAudio - " + clip->name, parrentTransform);
    AudioSource* src = temp->AddComponent<AudioSource>();
    src->playOnAwake = false;
    src->volume = soundVolume;
    if (position) temp->transform->SetPosition(*position);
    src->SetClip(clip);
    src->Play();
    // The temporary object lives for one clip length, which is enough because its source is not
    // looped.
    Object::Destroy(temp, clip->length());
}

void SoundManager::LoadAllSounds(const std::string& path) {
    std::string folder = path;
    if (folder.empty() && instance) folder = instance->soundPath;
    std::vector<AudioClip*> clips = Resources::LoadAll<AudioClip>(folder);
    if (clips.empty()) {
        Log::Error("[LoadAllSounds] " + folder + " is not correct!?");
        return;
    }
    for (AudioClip* c : clips)
        if (c) allSounds.emplace(c->name, c);  // emplace keeps the first clip of a name
}

// Play checks IsOn again, so the click is heard only if the toggle already reads on when this
// runs.
void SoundManager::ToggleSound(bool isOn) {
    if (isOn) Play("sfx_click");
}

// Each call appends to the list: with the default size, two calls leave 20 players.
void SoundManager::InitSoundObjTempList() {
    for (int i = 0; i < soundObjTempList; ++i) soundObjList.emplace_back(transform, "SoundObj");
}

void SoundManager::TestComboSound() {
    for (auto& [name, clip] : allSounds)
        if (clip) PlayClip(clip, nullptr);
}
