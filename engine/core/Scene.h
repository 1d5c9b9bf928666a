#pragma once
// Scenes: builders registered by name and build index, loaded and unloaded over frames.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Delegate.h"

namespace engine {

class GameObject;
struct SceneRecord;

enum class LoadSceneMode { Single, Additive };

// A value handle on a loaded (or loading) scene, like the original engine's; invalid when default-made.
class Scene {
public:
    Scene() = default;
    bool IsValid() const;
    const std::string& name() const;
    int buildIndex() const;
    bool isLoaded() const;
    int rootCount() const;
    std::vector<GameObject*> GetRootGameObjects() const;
    int handle() const { return handle_; }
    bool operator==(const Scene& o) const { return handle_ == o.handle_; }

    // ---- engine internals: game code never touches what follows ----
public:
    friend class SceneManager;
    friend class GameObject;
    explicit Scene(int h) : handle_(h) {}
    SceneRecord* data() const;
    int handle_ = 0;
};

// Builds a scene's content; every object it creates goes into that scene. Lifecycle callbacks of the
// scene's objects run only after the builder returns (all Awakes before any Start).
using SceneBuilder = std::function<void(Scene)>;

class SceneManager {
public:
    // ---- registry ----
    static void RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    // Removes a scene from the registry (a build that lacks it); false while a load or unload is queued.
    static bool UnregisterScene(const std::string& name);
    static int sceneCountInBuildSettings();
    static std::string GetSceneNameByBuildIndex(int buildIndex);
    // Frames a load spends before it reaches 0.9 (default 3).
    static void SetLoadFrames(int frames);

    // ---- loading ----
    // Null (and an error logged) when no scene has that name.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (the builder and its later steps run inside this call).
    static Scene LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    // From a builder or one of its steps: runs `step` later in the same build, after the steps queued before
    // it and before the scene is activated; its objects join the scene too. On the wall clock an async load runs
    // one step a frame, so a big scene builds over frames that keep drawing; on a manual clock (tests, headless
    // runs) every step runs in the load's frame, as one builder would. Outside a build it runs at once.
    static void BuildLater(std::function<void()> step);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);
    // An empty loaded scene made at run time (no builder); invalid when the name is already loaded.
    static Scene CreateScene(const std::string& name);
    // Moves a root object (a child is first made a root) into another loaded scene.
    static bool MoveGameObjectToScene(GameObject* go, Scene scene);

    // ---- loaded scenes (in load order; the survivors' scene is not counted) ----
    static int sceneCount();
    static Scene GetSceneAt(int index);
    static Scene GetSceneByName(const std::string& name);
    static Scene GetSceneByBuildIndex(int buildIndex);
    static Scene GetActiveScene();
    static bool SetActiveScene(Scene scene);  // new root objects go into the active scene

    // ---- notifications ----
    static inline Event<Scene, LoadSceneMode> sceneLoaded;
    static inline Event<Scene> sceneUnloaded;
    static inline Event<Scene, Scene> activeSceneChanged;
    static inline Event<GameObject*, Scene> gameObjectMoved;  // after MoveGameObjectToScene

    // ---- engine side ----
    static void Step();       // advances pending loads and unloads (once per frame)
    static bool Busy();       // a load or unload is pending
    static void UnloadAll();  // shutdown: destroys every scene, survivors included
    static Scene DontDestroyOnLoadScene();
};

}  // namespace engine
