#include "engine/audio/Resources.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string& RootPath() {
    static std::string root = ELIMINATION_ASSET_DIR;
    return root;
}

// Keyed by file path; never destroyed (clips may be referenced until the process ends).
std::map<std::string, std::unique_ptr<AudioClip>>& ClipCache() {
    static auto* cache = new std::map<std::string, std::unique_ptr<AudioClip>>;
    return *cache;
}

AudioClip* LoadClipFile(const std::filesystem::path& file) {
    auto& cache = ClipCache();
    std::string key = file.lexically_normal().string();
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;
    PcmData pcm;
    std::string error;
    if (!ReadWav(key, pcm, &error)) {
        Log::Warning("cannot read " + key + ": " + error, "[Resources]");
        return nullptr;
    }
    auto clip = AudioClip::Create(file.stem().string(), pcm.channels, pcm.frequency, std::move(pcm.samples));
    if (!clip) {
        Log::Warning("unusable audio in " + key, "[Resources]");
        return nullptr;
    }
    AudioClip* raw = clip.get();
    cache[key] = std::move(clip);
    return raw;
}

}  // namespace

void Resources::SetRoot(const std::string& folder) { RootPath() = folder; }
const std::string& Resources::Root() { return RootPath(); }

template <>
AudioClip* Resources::Load<AudioClip>(const std::string& path) {
    if (path.empty()) return nullptr;
    return LoadClipFile(std::filesystem::path(RootPath()) / (path + ".wav"));
}

template <>
std::vector<AudioClip*> Resources::LoadAll<AudioClip>(const std::string& folder) {
    std::vector<AudioClip*> out;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::path(RootPath()) / folder;
    std::vector<std::filesystem::path> files;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".wav") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (auto& f : files)
        if (AudioClip* c = LoadClipFile(f)) out.push_back(c);
    return out;
}

}  // namespace engine
