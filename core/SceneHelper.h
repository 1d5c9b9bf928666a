#pragma once
// SceneHelper swaps the one second scene beside the main scene: unload the one loaded, load the next additively,
// make it active, report. Loads run one at a time: a load asked while another runs waits for it.
// LoadGameContent loads a mini-game behind the loading screen and then requests Init.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Scene.h"

class SceneHelper : public engine::Behaviour {
public:
    static SceneHelper* instance();
    // Whether the scene loaded last has had one whole frame since it was loaded.
    static inline bool isLoaded = false;

    // Runs the helper's load to its end; callback(true/false) exactly once.
    static engine::Routine DoLoadScene(std::string sceneName, std::function<void(bool)> callback = {});
    engine::Routine LoadScene(std::string sceneName, std::function<void(bool)> callback);
    static bool Loading() { return loading_; }
    static const std::string& LoadingScene() { return loadingScene_; }  // the scene of the load running, or ""

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene scene);
    engine::Routine MarkLoadedNextFrame();
    static inline engine::Ref<SceneHelper> instance_;
    static inline bool loading_ = false;
    static inline std::string loadingScene_;
};

class LoadGameContent : public engine::Behaviour {
public:
    std::vector<std::string> tips = {"[TIP] Sneaky Sneaky!!!", "[TIP] Be careful, you're mine!!!",
                                     "[TIP] Impostor is coming!!!"};
    std::string randomTip;

    static LoadGameContent* instance();
    static void PrepairDataToPlay(std::shared_ptr<SceneData> scene);

protected:
    void Awake() override;

private:
    engine::Routine Guarded(std::shared_ptr<SceneData> scene);
    engine::Routine DoPrepairDataToPlay(std::shared_ptr<SceneData> scene);
    static void Fail();
    bool loadingMark_ = false;
    bool loadResult_ = false;
    static inline engine::Ref<LoadGameContent> instance_;
};
