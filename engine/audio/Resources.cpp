/*
 * Loads clips, text and textures by path under a root folder and caches them by file path, so
 * loading the same file again gives the same object. Clips go through LoadClipFile; text and
 * textures first have FindWithExtension pick the file. The caches own the assets and drop none, so
 * the plain pointers handed out stay valid as long as nobody deletes them. Failures are not
 * cached, and the next call tries the disk again.
 */
#include "engine/audio/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>

#include "engine/audio/Wav.h"
#include "engine/core/Log.h"
#include "engine/render/Texture.h"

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
    // Normalized, so "sfx/../hit.wav" and "hit.wav" under one root share an entry.
    std::string key = file.lexically_normal().string();
    // Comes before the disk check, so a cached clip is still found after its file is gone.
    if (auto it = cache.find(key); it != cache.end()) return it->second.get();
    std::error_code ec;
    // A missing file gives null without a warning; one that exists but cannot be used is logged
    // below.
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
    // Taken before the move, which leaves `clip` empty.
    AudioClip* raw = clip.get();
    cache[key] = std::move(clip);
    return raw;
}

// The first file of `path` + one of the extensions, or an empty path.
std::filesystem::path FindWithExtension(const std::string& path, std::initializer_list<const char*> extensions) {
    if (path.empty()) return {};
    std::error_code ec;
    // The order of the list decides: with both help.txt and help.json present, the text loader
    // takes help.txt.
    for (const char* ext : extensions) {
        // The extension is appended, not replaced: "level.1" becomes "level.1.txt".
        std::filesystem::path file = std::filesystem::path(RootPath()) / (path + ext);
        if (std::filesystem::is_regular_file(file, ec)) return file.lexically_normal();
    }
    return {};
}

}  // namespace

// Cached assets stay. Their keys include the root, so the same path under another folder is a
// separate entry.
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
    // A missing folder sets `ec` and leaves the list empty. Subfolders are not entered, and the
    // extension must match ".wav" in case.
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        if (it->path().extension() == ".wav") files.push_back(it->path());
    // Directory order is unspecified; sorting gives callers the same order each time.
    std::sort(files.begin(), files.end());
    // Unusable files are left out, so the result can be shorter than the folder's list.
    for (auto& f : files)
        if (AudioClip* c = LoadClipFile(f)) out.push_back(c);
    return out;
}

template <>
TextAsset* Resources::Load<TextAsset>(const std::string& path) {
    static auto* cache = new std::map<std::string, std::unique_ptr<TextAsset>>;
    const std::filesystem::path file = FindWithExtension(path, {".txt", ".json", ".bytes", ".csv", ".xml"});
    if (file.empty()) return nullptr;
    if (auto it = cache->find(file.string()); it != cache->end()) return it->second.get();
    // Binary mode keeps line ends and zero bytes as they are in the file.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::Warning("cannot read " + file.string(), "[Resources]");
        return nullptr;
    }
    auto asset = std::make_unique<TextAsset>();
    asset->name = file.stem().string();
    asset->bytes.assign(std::istreambuf_iterator<char>(in), {});
    TextAsset* raw = asset.get();
    (*cache)[file.string()] = std::move(asset);
    return raw;
}

template <>
Texture2D* Resources::Load<Texture2D>(const std::string& path) {
    static auto* cache = new std::map<std::string, std::shared_ptr<Texture2D>>;
    const std::filesystem::path file = FindWithExtension(path, {".png", ".jpg", ".jpeg", ".tga", ".bmp"});
    if (file.empty()) return nullptr;
    if (auto it = cache->find(file.string()); it != cache->end()) return it->second.get();
    std::shared_ptr<Texture2D> texture = Texture2D::LoadFromFile(file.string());  // logs a bad file
    if (!texture) return nullptr;
    texture->name = file.stem().string();
    (*cache)[file.string()] = texture;
    // The cache's shared_ptr keeps the texture alive behind the plain pointer.
    return texture.get();
}

}  // namespace engine
