/*
 * Holds the save record and the run-time item lists, and moves progress between them and the
 * "GameData" file. Load fills the lists from the authored assets, merges the saved progress into
 * them, publishes the record and then raises OnLoaded; Save gathers the progress from the lists
 * again and writes it with the user record. Record and lists are static and outlive a manager
 * object, but Load and Save need a live one. Reset and ResetAndUpdateData work on the stored data
 * and the authored assets, not on the loaded record.
 */
#include "core/DataManager.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/platform/DateTime.h"
#include "engine/platform/Preferences.h"
#include "foundation/FileExtend.h"
#include "ui/UIManager.h"
#include "ui/UIToast.h"

using namespace engine;

namespace {
double NowMs() {
    // The steady clock isn't moved by changes of the system time, so differences between two
    // readings stay valid.
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
std::string Ms(double ms) {
    char b[32];
    std::snprintf(b, sizeof b, "%.0f", ms);
    return b;
}
}  // namespace

DataManager* DataManager::instance() { return instance_.get(); }
UserData* DataManager::UserData() { return gameData_ ? gameData_->user.get() : nullptr; }
GameConfig* DataManager::GameConfig() {
    DataManager* m = instance_.get();
    return m && m->configAsset ? &m->configAsset->gameConfig : nullptr;
}
CharactersAsset* DataManager::CharactersAsset() { return runtimeCharacters_.get(); }
ScenesAsset* DataManager::ScenesAsset() { return runtimeScenes_.get(); }
GameData* DataManager::gameData() { return gameData_.get(); }

std::shared_ptr<CharacterData> DataManager::CurrentCharacter() {
    return runtimeCharacters_ ? runtimeCharacters_->Current() : nullptr;
}
void DataManager::SetCurrentCharacter(std::shared_ptr<CharacterData> v) {
    if (runtimeCharacters_) runtimeCharacters_->SetCurrent(std::move(v));
}
std::shared_ptr<SceneData> DataManager::CurrentScene() { return runtimeScenes_ ? runtimeScenes_->Current() : nullptr; }
void DataManager::SetCurrentScene(std::shared_ptr<SceneData> v) {
    if (runtimeScenes_) runtimeScenes_->SetCurrent(std::move(v));
}

void DataManager::Awake() { instance_ = this; }

void DataManager::Start() {
    // The start-up routine may have loaded already; loading again would raise OnLoaded twice.
    if (loadOnStart && !gameData_) Load();
}

void DataManager::OnDestroy() {
    if (instance_.get() == this) instance_.reset();
}

void DataManager::OnApplicationPause(bool paused) {
    // A mobile system may end a paused app without a quit call, so this can be the last chance to
    // save.
    if (paused && saveOnPause) Save(false);
}

void DataManager::OnApplicationQuit() {
    if (saveOnQuit) Save(true);
}

void DataManager::Load() {
    double start = NowMs();
    DataManager* m = instance_.get();
    if (!m) throw std::runtime_error("Data Manager instance is NULL. Maybe it hasn't been created.");
    auto data = std::make_unique<GameData>();
    if (!runtimeCharacters_) {
        runtimeCharacters_ = std::make_unique<::CharactersAsset>();
        // Copies the vector of shared pointers, not the items: progress merged below also shows in
        // the authored asset's items. A later Load keeps the existing list.
        if (m->charactersAsset) runtimeCharacters_->list = m->charactersAsset->list;
    } else {
        Log::Info("CharactersAsset is not NULL");
    }
    if (!runtimeScenes_) {
        runtimeScenes_ = std::make_unique<::ScenesAsset>();
        if (m->scenesAsset) {
            runtimeScenes_->list = m->scenesAsset->list;
            runtimeScenes_->allScenes = m->scenesAsset->allScenes;
        }
    } else {
        Log::Info("ScenesAsset is not NULL");
    }

    std::string prefix;
    std::optional<GameData> saved = FileExtend::LoadData<GameData>("GameData");
    if (saved) {
        if (!saved->characters.empty()) runtimeCharacters_->ConvertToData(saved->characters);
        if (!saved->scenes.empty()) runtimeScenes_->ConvertToData(saved->scenes);
        if (saved->user) {
            data->user = saved->user;
            ::UserData* u = data->user.get();
            // A session counts as new after 900 s (15 minutes) since the time stamped by the last
            // Save: coming back after 10 minutes continues the old one, after 20 adds one. The
            // saturating add keeps the counter from overflowing.
            if ((DateTime::Now() - u->LastTimeUpdate()).TotalSeconds() >= 900) u->SetSession(Mathf::SaturatingAdd(u->Session(), 1));
            // Version 0 means none was recorded yet, so the install version is written once, while
            // the current version is replaced at each load.
            if (u->VersionInstall() == 0) u->SetVersionInstall(UIManager::BundleVersion());
            u->SetVersionCurrent(UIManager::BundleVersion());
        }
        prefix = "LoadData in ";
    } else {
        // Relies on a new GameData already having its user object.
        data->user->SetSession(Mathf::SaturatingAdd(data->user->Session(), 1));
        prefix = "CreateData in ";
    }
    Log::Info(prefix + Ms(NowMs() - start) + "ms");
    // Must come before OnLoaded: listeners such as CoinManager read the balance through
    // UserData(), which looks at gameData_.
    gameData_ = std::move(data);
    // A play time of 0 marks a first run. Setting it to 1 keeps the next load from taking the
    // record for new, once it has been saved.
    if (gameData_->user->TotalTimePlay() == 0) {
        IsFirstTime = true;
        gameData_->user->SetTotalTimePlay(1);
    }
    OnLoaded.Invoke(gameData_.get());
}

void DataManager::UseFreshRecord() {
    // An existing record is kept, so calling this after a successful load changes nothing.
    // OnLoaded isn't raised here, so listeners don't hear of the new record.
    if (gameData_ && gameData_->user) return;
    gameData_ = std::make_unique<GameData>();
    gameData_->user->SetSession(1);
    gameData_->user->SetTotalTimePlay(1);
    IsFirstTime = true;
}

bool DataManager::Save(bool saveCloud) {
    if (!instance_ || !gameData_ || !gameData_->user) return false;
    double start = NowMs();
    // The next Load measures the session gap from this stamp, so it has to be set before the
    // write.
    gameData_->user->SetLastTimeUpdate(DateTime::Now());
    // Rebuilt from the lists at each save; locked items with nothing paid are left out. Without a
    // run-time list the record keeps the entries it had.
    if (runtimeCharacters_) gameData_->characters = runtimeCharacters_->itemSaveList();
    if (runtimeScenes_) gameData_->scenes = runtimeScenes_->itemSaveList();
    Log::Info("ConvertData in " + Ms(NowMs() - start) + "ms");
    FileStatus status = FileExtend::SaveData("GameData", *gameData_);
    bool ok = status == FileStatus::Success;
    if (ok) Log::Info("SaveData in " + Ms(NowMs() - start) + "ms");
    else Log::Error("SaveData failed: the previous save file is kept", "[SaveData]");
    if (saveCloud) Log::Info("Save cloud is not implement!");
    return ok;
}

Routine DataManager::DoLoad() {
    if (!instance_) co_return;
    float elapsed = 0;
    if (gameData_) Log::Warning("GameData not NULL");
    else Load();
    // Load finishes within its call, so normally this loop is not entered. The 5 s limit lets the
    // caller go on even if the data never appears.
    while ((!gameData_ || !runtimeCharacters_) && elapsed < 5.0f) {
        char b[32];
        std::snprintf(b, sizeof b, "%.1f", elapsed);
        Log::Warning(std::string("GameData load ") + b);
        elapsed += Time::deltaTime;
        co_await nullptr;
    }
}

void DataManager::Reset() {
    // The record in memory stays as it is, so a later Save writes the file again.
    FileExtend::DeleteFile(FileExtend::FileNameToPath("GameData.gd"));
    Preferences::DeleteAll();
    Preferences::Save();
    Log::Info("Reset game data");
}

void DataManager::ResetAndUpdateData() {
    try {
        if (uiManager && configAsset) uiManager->bundleVersion = configAsset->gameConfig.currentVersion;
        if (charactersAsset) {
            // ResetData has to run as well, because UpdateData leaves the paid amount and the
            // completion value alone.
            charactersAsset->ResetData();
            charactersAsset->UpdateData();
        }
        if (scenesAsset) {
            scenesAsset->ResetData();
            scenesAsset->UpdateData();
        }
        Reset();
        Log::Info("Reset and Update data to BUILD!!!");
    } catch (const std::exception& e) {
        Log::Error(std::string("Please update and save DATA before build!!! ") + e.what());
    }
}

void DataManager::UnlockAll() {
    if (runtimeCharacters_) {
        runtimeCharacters_->UnlockAll();
        // UnlockAll may just have locked everything but the first item, so the selection moves to
        // that one, which is unlocked either way.
        if (!runtimeCharacters_->list.empty()) runtimeCharacters_->SetCurrent(runtimeCharacters_->list.front());
    }
    bool all = false;
    if (runtimeScenes_) {
        all = runtimeScenes_->UnlockAll();
        if (!runtimeScenes_->list.empty()) runtimeScenes_->SetCurrent(runtimeScenes_->list.front());
    }
    UIToast::ShowNotice(std::string("Game unlocked ") + (all ? "True" : "False"));
}

void DataManager::ResetStaticsForTests() {
    // The next Load then builds its lists from the assets again instead of reusing these. The
    // manager's registration is left alone, as it follows the object's life.
    runtimeCharacters_.reset();
    runtimeScenes_.reset();
    gameData_.reset();
    IsFirstTime = false;
    OnLoaded.Clear();
}
