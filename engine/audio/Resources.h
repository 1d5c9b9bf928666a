#pragma once
// Resources: assets by path under the asset folder (ELIMINATION_ASSET_DIR, an absolute path, so the working
// directory never matters), without the file extension.
//   Resources::Load<AudioClip>("Sounds/sfx_click")   ->  <assets>/Sounds/sfx_click.wav
//   Resources::LoadAll<AudioClip>("Sounds")           ->  every .wav of that folder, sorted by name
//   Resources::Load<TextAsset>("tables/shop")         ->  <assets>/tables/shop.json (.txt .json .bytes .csv .xml)
//   Resources::Load<Texture2D>("textures/logo")       ->  <assets>/textures/logo.png (.png .jpg .jpeg .tga .bmp)
// Loaded assets are cached for the whole run and owned by the cache; a missing or unreadable file answers null
// (LoadAll skips it), with a warning for an unreadable one.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class Texture2D;

// The bytes of a text or binary asset file.
struct TextAsset {
    std::string name;  // the file name without its extension
    std::string bytes;
    const std::string& text() const { return bytes; }
};

class Resources {
public:
    template <class T>
    static T* Load(const std::string& path);
    template <class T>
    static std::vector<T*> LoadAll(const std::string& folder);

    // The asset folder (default ELIMINATION_ASSET_DIR); tests point it at their own files.
    static void SetRoot(const std::string& folder);
    static const std::string& Root();
};

template <>
AudioClip* Resources::Load<AudioClip>(const std::string& path);
template <>
std::vector<AudioClip*> Resources::LoadAll<AudioClip>(const std::string& folder);
template <>
TextAsset* Resources::Load<TextAsset>(const std::string& path);
template <>
Texture2D* Resources::Load<Texture2D>(const std::string& path);

}  // namespace engine
