#pragma once
// DataManager: owns the save record. Loads "GameData" at start, merges the saved progress into the characters
// and scenes, counts play sessions, raises OnLoaded, and saves on pause, quit and when asked. The static hub to
// the user record, the settings, the item lists and the selected character and scene.
#include <memory>

#include "core/CharactersAsset.h"
#include "core/GameConfig.h"
#include "core/GameData.h"
#include "engine/core/Behaviour.h"

class UIManager;

class DataManager : public engine::Behaviour {
public:
    using LoadedDelegate = engine::Delegate<void(GameData* gameData)>;

    // ---- editor-set ----
    engine::Ref<UIManager> uiManager;
    ConfigAsset* configAsset = nullptr;
    ::CharactersAsset* charactersAsset = nullptr;
    ::ScenesAsset* scenesAsset = nullptr;
    bool loadOnStart = true;
    bool saveOnPause = true;
    bool saveOnQuit = true;

    // ---- static hub ----
    static DataManager* instance();
    static ::UserData* UserData();         // null before the first load
    static ::GameConfig* GameConfig();     // null without a manager or asset
    static ::CharactersAsset* CharactersAsset();
    static ::ScenesAsset* ScenesAsset();
    static GameData* gameData();
    static std::shared_ptr<CharacterData> CurrentCharacter();
    static void SetCurrentCharacter(std::shared_ptr<CharacterData> value);
    static std::shared_ptr<SceneData> CurrentScene();
    static void SetCurrentScene(std::shared_ptr<SceneData> value);
    static inline bool IsFirstTime = false;
    static inline engine::Event<GameData*> OnLoaded;

    // Builds the record from the file or anew. Throws when no manager exists.
    static void Load();
    // A new record with no saved progress (when loading never produced one).
    static void UseFreshRecord();
    // Writes the record; false (logged, old file kept) when the write failed or there was nothing to write.
    static bool Save(bool saveCloud);
    // Loads if needed, then waits (at most 5 s) for the data.
    static engine::Routine DoLoad();
    // Deletes the save file and every preference.
    static void Reset();
    void ResetAndUpdateData();
    void UnlockAll();

    // Runtime lists are process-long; tests drop them between cases.
    static void ResetStaticsForTests();

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static inline engine::Ref<DataManager> instance_;
    static inline std::unique_ptr<::CharactersAsset> runtimeCharacters_;
    static inline std::unique_ptr<::ScenesAsset> runtimeScenes_;
    static inline std::unique_ptr<GameData> gameData_;
};
