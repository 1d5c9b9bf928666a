/*
 * Turns registered builders into loaded scenes, either at once through LoadScene or over several
 * frames through a queue that Step advances. Both routes run BuildStep until the scene is built,
 * then Activate to wake its objects, then Finish to report to the caller. While a builder runs,
 * the shared state names the scene that receives new objects and the list that receives its later
 * steps. A Scene is only a number looked up among the loaded records, so a handle to an unloaded
 * scene simply reads as invalid.
 */
#include "engine/core/Scene.h"

#include <algorithm>
#include <deque>
#include <map>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/internal/Lifetime.h"

namespace engine {
namespace {

struct Registered {
    std::string name;
    // -1 means the scene can be loaded by name only.
    int buildIndex;
    SceneBuilder builder;
};

struct PendingOp {
    // Shared with the caller, who watches progress and can hold back activation.
    std::shared_ptr<AsyncOperation> op;
    bool unload = false;
    SceneRecord* scene = nullptr;  // created when the load is asked
    // Stays null for unloads.
    const Registered* reg = nullptr;
    LoadSceneMode mode = LoadSceneMode::Single;
    // Step calls this load has waited at the front of the queue.
    int frames = 0;
    bool started = false;                          // the builder has run
    std::deque<std::function<void()>> steps;      // its later steps, not run yet
};

struct State {
    std::deque<Registered> registry;  // queued loads point into it, so growing must not move it
    std::vector<std::unique_ptr<SceneRecord>> all;  // every scene record alive
    std::vector<SceneRecord*> loaded;               // load order, survivors excluded
    SceneRecord* survivors = nullptr;
    SceneRecord* active = nullptr;
    // Null except while a builder or one of its later steps runs.
    SceneRecord* building = nullptr;
    std::deque<std::function<void()>>* laterSteps = nullptr;  // where BuildLater queues, while building
    std::deque<PendingOp> ops;
    // Starts at 1 because Find treats 0 and below as no scene.
    int nextHandle = 1;
    int loadFrames = 3;
};

// A function-local static, so scenes can register from static initialisers in other files.
State& S() {
    static State s;
    return s;
}

const Registered* FindRegistered(const std::string& name) {
    for (auto& r : S().registry)
        if (r.name == name) return &r;
    return nullptr;
}
const Registered* FindRegistered(int index) {
    // Without the lower bound, looking up -1 would match a scene that has no build index.
    for (auto& r : S().registry)
        if (r.buildIndex == index && index >= 0) return &r;
    return nullptr;
}

// The record goes into `all` only; until the caller also adds it to `loaded`, Find does not see
// it.
SceneRecord* NewScene(const std::string& name, int buildIndex) {
    auto sd = std::make_unique<SceneRecord>();
    sd->handle = S().nextHandle++;
    sd->name = name;
    sd->buildIndex = buildIndex;
    SceneRecord* p = sd.get();
    S().all.push_back(std::move(sd));
    return p;
}

// Destroys a scene's objects at once (callbacks run now) and forgets the scene.
void DestroySceneNow(SceneRecord* s) {
    // A copy, because destroying a root removes it from the scene's own list. A root that an
    // earlier callback already destroyed is detached and gets skipped.
    std::vector<GameObject*> roots = s->roots;
    for (GameObject* r : roots)
        if (!r->detached_) ObjectLifetime::DestroyNow(r);
    // The record itself stays in `all`, so an operation still queued for this scene keeps a valid
    // pointer.
    s->roots.clear();
    s->loaded = false;
    s->live = false;
    auto& l = S().loaded;
    l.erase(std::remove(l.begin(), l.end(), s), l.end());
    if (S().active == s) {
        // The first scene in load order takes over, or none when the list is empty. No
        // activeSceneChanged is raised here.
        SceneRecord* next = l.empty() ? nullptr : l.front();
        S().active = next;
    }
}

void Finish(PendingOp& p) {
    p.op->progress = 1.0f;
    // Set before the callbacks, so listeners see a finished operation.
    p.op->isDone = true;
    p.op->completed.Invoke(p.op.get());
}

// Runs the builder, or the next of the steps it left for later; true once the scene is built.
bool BuildStep(PendingOp& p) {
    State& st = S();
    // Done once, before the builder runs, so the old scenes' destroy callbacks come before the new
    // objects exist.
    if (!p.started && p.mode == LoadSceneMode::Single) {
        // A copy, since DestroySceneNow erases from the loaded list.
        std::vector<SceneRecord*> others = st.loaded;
        for (SceneRecord* o : others) {
            if (o == p.scene) continue;
            Scene old(o->handle);
            DestroySceneNow(o);
            // By now the handle no longer resolves: listeners can compare it, but its name reads
            // empty.
            SceneManager::sceneUnloaded.Invoke(old);
        }
    }
    // Saved and restored because a builder may itself call LoadScene, which nests another build
    // inside this one.
    SceneRecord* prevBuilding = st.building;
    auto* prevSteps = st.laterSteps;
    st.building = p.scene;
    st.laterSteps = &p.steps;
    if (!p.started) {
        p.started = true;
        InvokeGuarded(("scene builder " + p.scene->name).c_str(), nullptr,
                      [&] { p.reg->builder(Scene(p.scene->handle)); });
    } else if (!p.steps.empty()) {
        std::function<void()> step = std::move(p.steps.front());
        // Removed before it runs, since the step may call BuildLater and add to this same queue.
        p.steps.pop_front();
        InvokeGuarded(("scene builder " + p.scene->name).c_str(), nullptr, step);
    }
    st.building = prevBuilding;
    st.laterSteps = prevSteps;
    // A builder that leaves two steps needs three calls: the first runs the builder, the second
    // leaves one step, and the third returns true.
    return p.steps.empty();
}

void Activate(PendingOp& p) {
    State& st = S();
    // Set first, so the events and lifecycle callbacks below find the scene loaded.
    p.scene->loaded = true;
    p.scene->live = true;
    // An additive load leaves the active scene alone unless there is none.
    if (p.mode == LoadSceneMode::Single || !st.active) {
        Scene before = st.active ? Scene(st.active->handle) : Scene();
        st.active = p.scene;
        SceneManager::activeSceneChanged.Invoke(before, Scene(p.scene->handle));
    }
    // Every Awake/OnEnable of the scene runs now; Starts come before the next Update.
    std::vector<GameObject*> roots = p.scene->roots;
    // Walks a copy, because an Awake may add or remove roots while this runs.
    for (GameObject* r : roots)
        if (!r->IsDestroyed()) r->RefreshHierarchy();
    SceneManager::sceneLoaded.Invoke(Scene(p.scene->handle), p.mode);
}

}  // namespace

// ---- Scene handle ----
SceneRecord* Scene::data() const { return scene_internal::Find(handle_); }
bool Scene::IsValid() const { return data() != nullptr; }
// The reference points into the record, or to a shared empty string when the handle does not
// resolve.
const std::string& Scene::name() const {
    static const std::string empty;
    SceneRecord* d = data();
    return d ? d->name : empty;
}
int Scene::buildIndex() const {
    SceneRecord* d = data();
    return d ? d->buildIndex : -1;
}
// A queued load is already valid but not loaded; this turns true in Activate.
bool Scene::isLoaded() const {
    SceneRecord* d = data();
    return d && d->loaded;
}
int Scene::rootCount() const {
    SceneRecord* d = data();
    if (!d) return 0;
    int n = 0;
    // A root marked by Destroy stays listed until the pending queue is processed, so it is left
    // out of the count.
    for (GameObject* g : d->roots)
        if (!g->IsDestroyed()) ++n;
    return n;
}
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (SceneRecord* d = data())
        for (GameObject* g : d->roots)
            if (!g->IsDestroyed()) out.push_back(g);
    return out;
}

// ---- internals ----
namespace scene_internal {
// Picks the scene for a new object: the one being built, else the active one, else a fresh one
// made on the spot.
SceneRecord* BuildTarget() {
    State& st = S();
    if (st.building) return st.building;
    if (st.active) return st.active;
    // No scene yet (tests, early start-up): an empty live scene.
    SceneRecord* s = NewScene("Untitled", -1);
    s->loaded = s->live = true;
    st.loaded.push_back(s);
    st.active = s;
    return s;
}
SceneRecord* Find(int handle) {
    if (handle <= 0) return nullptr;
    for (SceneRecord* s : S().loaded)
        if (s->handle == handle) return s;
    // Looked up separately because the survivors scene is not in the loaded list.
    if (S().survivors && S().survivors->handle == handle) return S().survivors;
    return nullptr;
}
// Created on first use and kept out of `loaded`, so Single loads and sceneCount pass it over. Its
// flag makes unloading it or making it active fail.
SceneRecord* Survivors() {
    State& st = S();
    if (!st.survivors) {
        st.survivors = NewScene("DontDestroyOnLoad", -1);
        st.survivors->loaded = st.survivors->live = true;
        st.survivors->survivors = true;
    }
    return st.survivors;
}
// Does not leave the previous scene; call RemoveRoot first or the object is listed twice.
void AddRoot(SceneRecord* s, GameObject* go) {
    go->scene_ = s;
    s->roots.push_back(go);
}
void RemoveRoot(GameObject* go) {
    if (SceneRecord* s = go->scene_) {
        auto& r = s->roots;
        r.erase(std::remove(r.begin(), r.end(), go), r.end());
    }
    go->scene_ = nullptr;
}
const std::vector<SceneRecord*>& Loaded() { return S().loaded; }
// Drops the records without destroying their objects; UnloadAll does that. The registry stays, and
// so does the handle counter, so handles from before cannot match a later scene.
void Reset() {
    State& st = S();
    st.ops.clear();
    st.loaded.clear();
    st.all.clear();
    st.survivors = st.active = st.building = nullptr;
}
}  // namespace scene_internal

// ---- SceneManager ----
void SceneManager::RegisterScene(const std::string& name, int buildIndex, SceneBuilder builder) {
    // A build index names one scene: the latest registration takes it.
    if (buildIndex >= 0)
        for (auto& r : S().registry)
            if (r.buildIndex == buildIndex && r.name != name) r.buildIndex = -1;
    for (auto& r : S().registry)
        if (r.name == name) {
            // Updated in place, so queued loads keep a valid pointer. One whose builder has not
            // run yet will use the new builder.
            r.buildIndex = buildIndex;
            r.builder = std::move(builder);
            return;
        }
    S().registry.push_back({name, buildIndex, std::move(builder)});
}
bool SceneManager::HasScene(const std::string& name) { return FindRegistered(name) != nullptr; }
bool SceneManager::UnregisterScene(const std::string& name) {
    // Queued operations point into the registry.
    if (!S().ops.empty()) return false;
    auto& registry = S().registry;
    auto it = std::find_if(registry.begin(), registry.end(), [&](const Registered& r) { return r.name == name; });
    if (it == registry.end()) return false;
    registry.erase(it);
    return true;
}
int SceneManager::sceneCountInBuildSettings() {
    int n = 0;
    for (auto& r : S().registry)
        if (r.buildIndex >= 0) ++n;
    return n;
}
std::string SceneManager::GetSceneNameByBuildIndex(int i) {
    const Registered* r = FindRegistered(i);
    return r ? r->name : std::string();
}
// At least one frame, since Step divides by this number.
void SceneManager::SetLoadFrames(int frames) { S().loadFrames = std::max(1, frames); }

static std::shared_ptr<AsyncOperation> QueueLoad(const Registered* reg, LoadSceneMode mode) {
    PendingOp p;
    p.op = std::make_shared<AsyncOperation>();
    p.reg = reg;
    p.mode = mode;
    p.scene = NewScene(reg->name, reg->buildIndex);
    // Listed right away, so sceneCount and GetSceneByName include the scene while it still waits.
    S().loaded.push_back(p.scene);
    S().ops.push_back(p);
    return p.op;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    const Registered* reg = FindRegistered(name);
    if (!reg) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered", "[SceneManager]");
        return nullptr;
    }
    return QueueLoad(reg, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const Registered* reg = FindRegistered(buildIndex);
    if (!reg) {
        Log::Error("Scene with build index " + std::to_string(buildIndex) + " couldn't be loaded", "[SceneManager]");
        return nullptr;
    }
    return QueueLoad(reg, mode);
}

Scene SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    const Registered* reg = FindRegistered(name);
    if (!reg) {
        Log::Error("Scene '" + name + "' couldn't be loaded because it has not been registered", "[SceneManager]");
        return {};
    }
    // Does not enter the queue: the scene is complete on return, even when asynchronous operations
    // are still waiting.
    PendingOp p;
    p.op = std::make_shared<AsyncOperation>();
    p.reg = reg;
    p.mode = mode;
    p.scene = NewScene(reg->name, reg->buildIndex);
    S().loaded.push_back(p.scene);
    // Drains the builder's later steps as well, with no frames in between.
    while (!BuildStep(p)) {
    }
    Activate(p);
    Finish(p);
    return Scene(p.scene->handle);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    SceneRecord* d = scene.data();
    if (!d || d->survivors) {
        Log::Error("Unloading an invalid scene", "[SceneManager]");
        return nullptr;
    }
    // Only queued here; the scene and its objects stay until Step reaches the operation.
    PendingOp p;
    p.op = std::make_shared<AsyncOperation>();
    p.unload = true;
    p.scene = d;
    S().ops.push_back(p);
    return p.op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    // With several loaded scenes of the same name, this picks the first in load order.
    Scene s = GetSceneByName(name);
    if (!s.IsValid()) {
        Log::Error("Unloading scene '" + name + "' which is not loaded", "[SceneManager]");
        return nullptr;
    }
    return UnloadSceneAsync(s);
}

Scene SceneManager::CreateScene(const std::string& name) {
    if (GetSceneByName(name).IsValid()) {
        Log::Error("A scene named '" + name + "' is already loaded", "[SceneManager]");
        return {};
    }
    SceneRecord* s = NewScene(name, -1);
    s->loaded = s->live = true;
    S().loaded.push_back(s);
    // The first scene becomes active without an activeSceneChanged event.
    if (!S().active) S().active = s;
    return Scene(s->handle);
}

bool SceneManager::MoveGameObjectToScene(GameObject* go, Scene scene) {
    SceneRecord* d = scene.data();
    if (IsMissing(go) || !d || !d->loaded) {
        Log::Error("MoveGameObjectToScene: missing object or scene", "[SceneManager]");
        return false;
    }
    // Only roots belong to a scene's list, so a child is taken out of its parent first, keeping
    // its world pose.
    if (go->transform->parent()) go->transform->SetParent(nullptr, true);
    if (go->scene_ != d) {
        scene_internal::RemoveRoot(go);
        scene_internal::AddRoot(d, go);
        go->RefreshHierarchy();
    }
    // Raised even when the object was already in that scene.
    gameObjectMoved.Invoke(go, scene);
    return true;
}

int SceneManager::sceneCount() { return (int)S().loaded.size(); }
// Indexes include scenes still waiting to load; an index out of range gives an empty handle.
Scene SceneManager::GetSceneAt(int index) {
    auto& l = S().loaded;
    if (index < 0 || index >= (int)l.size()) return {};
    return Scene(l[index]->handle);
}
Scene SceneManager::GetSceneByName(const std::string& name) {
    for (SceneRecord* s : S().loaded)
        if (s->name == name) return Scene(s->handle);
    return {};
}
Scene SceneManager::GetSceneByBuildIndex(int i) {
    for (SceneRecord* s : S().loaded)
        if (s->buildIndex == i) return Scene(s->handle);
    return {};
}
Scene SceneManager::GetActiveScene() {
    State& st = S();
    return st.active ? Scene(st.active->handle) : Scene();
}
bool SceneManager::SetActiveScene(Scene scene) {
    SceneRecord* d = scene.data();
    if (!d || !d->loaded || d->survivors) return false;
    State& st = S();
    // Succeeds without an event, as nothing changes.
    if (st.active == d) return true;
    Scene before = st.active ? Scene(st.active->handle) : Scene();
    st.active = d;
    activeSceneChanged.Invoke(before, scene);
    return true;
}
Scene SceneManager::DontDestroyOnLoadScene() { return Scene(scene_internal::Survivors()->handle); }

bool SceneManager::Busy() { return !S().ops.empty(); }

void SceneManager::BuildLater(std::function<void()> step) {
    if (!step) return;
    // Outside a build there is nothing to spread the work over, so the step runs at once.
    if (S().laterSteps)
        S().laterSteps->push_back(std::move(step));
    else
        step();
}

void SceneManager::Step() {
    State& st = S();
    // One operation at a time, in the order asked.
    if (st.ops.empty()) return;
    PendingOp& p = st.ops.front();
    if (p.unload) {
        // Taken off the queue before anything is destroyed, because callbacks may queue or clear
        // operations.
        PendingOp done = p;
        st.ops.pop_front();
        Scene s(done.scene->handle);
        // An earlier Single load may have removed the scene already. The operation still finishes,
        // so whoever waits on it is released.
        bool wasLoaded = std::find(st.loaded.begin(), st.loaded.end(), done.scene) != st.loaded.end();
        if (wasLoaded) {
            DestroySceneNow(done.scene);
            sceneUnloaded.Invoke(s);
        }
        Finish(done);
        return;
    }
    ++p.frames;
    // With 3 load frames this reads 0.3, 0.6 and 0.9, then stays at 0.9 until Finish sets 1.
    p.op->progress = std::min(0.9f, 0.9f * (float)p.frames / (float)st.loadFrames);
    // Only the front operation is handled, so a load with activation held back also holds up
    // everything queued behind it.
    if (p.frames < st.loadFrames || !p.op->allowSceneActivation) return;
    // A builder's later steps run one a frame on the wall clock; a manual clock runs them all now.
    const bool allNow = Engine::Config().manualClock;
    // A builder may queue further loads here; adding to the end of a deque leaves the reference p
    // valid.
    bool built = BuildStep(p);
    while (!built && allNow) built = BuildStep(p);
    if (!built) return;
    PendingOp done = std::move(st.ops.front());
    // Removed before Activate, so this load no longer counts as busy when its listeners run, and
    // they can queue new ones.
    st.ops.pop_front();
    Activate(done);
    Finish(done);
}

void SceneManager::UnloadAll() {
    State& st = S();
    // Dropped without Finish: their isDone stays false and completed is not raised.
    st.ops.clear();
    std::vector<SceneRecord*> l = st.loaded;
    // Runs the destroy callbacks but raises no sceneUnloaded.
    for (SceneRecord* s : l) DestroySceneNow(s);
    if (st.survivors) {
        // The survivors record itself is kept, so later DontDestroyOnLoad calls can go on using
        // it.
        std::vector<GameObject*> roots = st.survivors->roots;
        for (GameObject* r : roots)
            if (!r->detached_) ObjectLifetime::DestroyNow(r);
    }
}

}  // namespace engine
