/*
 * Swaps the content scene behind the loading screen and starts play once it is ready. SceneHelper
 * keeps scene 0 loaded, unloads scene 1 and loads the new one in its place, one request at a time,
 * and answers through a callback. LoadGameContent drives that from PrepairDataToPlay: it awaits
 * the load, checks the reported result, waits for the bar and then moves the game state on. Its
 * failures, thrown or reported, end in Fail.
 */
#include "core/SceneHelper.h"

#include "core/GameStateManager.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "gameplay/audio/SoundManager.h"
#include "ui/UILoadGame.h"
#include "ui/UIToast.h"

using namespace engine;

// ---- SceneHelper ----

SceneHelper* SceneHelper::instance() { return instance_.get(); }

void SceneHelper::Awake() {
    // A second helper destroys itself before subscribing, so scene events are handled once.
    if (instance_ && instance_.get() != this) {
        Object::Destroy(gameObject);
        return;
    }
    instance_ = this;
    SceneManager::sceneLoaded += {this, &SceneHelper::OnSceneLoaded};
    SceneManager::sceneUnloaded += {this, &SceneHelper::OnSceneUnloaded};
}

void SceneHelper::OnDestroy() {
    // A duplicate never subscribed and must not clear the reference to the helper in use.
    if (instance_.get() != this) return;
    SceneManager::sceneLoaded -= {this, &SceneHelper::OnSceneLoaded};
    SceneManager::sceneUnloaded -= {this, &SceneHelper::OnSceneUnloaded};
    instance_.reset();
}

void SceneHelper::OnSceneUnloaded(Scene scene) {
    Log::Info("OnSceneUnloaded: " + scene.name());
    isLoaded = false;
}

void SceneHelper::OnSceneLoaded(Scene scene, LoadSceneMode) {
    Log::Info("OnSceneLoaded: " + scene.name());
    // Stays false for one more frame, so waiting code goes on only after the new scene has had a
    // frame to start.
    isLoaded = false;
    StartCoroutine(MarkLoadedNextFrame());
}

Routine SceneHelper::MarkLoadedNextFrame() {
    co_await nullptr;
    isLoaded = true;
}

Routine SceneHelper::DoLoadScene(std::string sceneName, std::function<void(bool)> callback) {
    SceneHelper* h = instance_.get();
    if (!h) {
        Log::Error("SceneHelper instance is NULL", "[SceneHelper]");
        if (callback) callback(false);
        co_return;
    }
    // The routine runs on the shared helper but is awaited here, so the caller resumes only when
    // the load has ended.
    Routine load = h->LoadScene(std::move(sceneName), std::move(callback));
    co_await std::move(load);
}

Routine SceneHelper::LoadScene(std::string sceneName, std::function<void(bool)> callback) {
    // Guards the callback so that one request gets at most one answer.
    bool reported = false;
    auto report = [&](bool ok) {
        if (reported) return;
        reported = true;
        if (callback) callback(ok);
    };
    // One load at a time, so a load given up by its caller never runs behind the next one.
    while (loading_) co_await nullptr;
    loading_ = true;
    loadingScene_ = sceneName;
    // Frees the load slot on every way out, including an early co_return or an exception. Without
    // it, loading_ would stay true and later requests would wait forever. It is declared after the
    // slot is taken, so a request still waiting cannot free another's slot.
    struct Release {
        ~Release() {
            SceneHelper::loading_ = false;
            SceneHelper::loadingScene_.clear();
        }
    } release;

    co_await WaitForSeconds(0.25f);
    // With fewer than two scenes there is no content scene to remove, so a single frame passes
    // instead.
    if (SceneManager::sceneCount() < 2) {
        co_await nullptr;
    } else {
        auto unload = SceneManager::UnloadSceneAsync(SceneManager::GetSceneAt(1));
        if (!unload) {
            report(false);
            co_return;
        }
        while (!unload->isDone) {
            UILoadGame::Process(0, 1, -1, "");
            co_await nullptr;
        }
        co_await nullptr;
    }
    auto load = SceneManager::LoadSceneAsync(sceneName, LoadSceneMode::Additive);
    if (!load) {
        report(false);
        co_return;
    }
    // Activation is held back until progress reaches 0.9, and the loading view is updated on each
    // frame of the wait.
    load->allowSceneActivation = false;
    while (!load->isDone) {
        if (load->progress >= 0.9f) load->allowSceneActivation = true;
        UILoadGame::Process(0, 1, -1, "");
        co_await nullptr;
    }
    if (SceneManager::sceneCount() < 2) {
        co_await WaitForSeconds(0.25f);
        report(true);
        co_return;
    }
    Scene next = SceneManager::GetSceneAt(1);
    co_await WaitForEndOfFrame();
    // Seconds allowed for the scene to report itself loaded, counted down by frame time; at 0.1
    // seconds a frame that is about 30 tries.
    float left = 3.0f;
    while (true) {
        if (next.isLoaded()) {
            // The new scene must become the active one for the load to count as a success.
            if (SceneManager::SetActiveScene(next)) {
                co_await WaitForSeconds(0.25f);
                report(true);
            } else {
                Log::Error("SetActiveScene failed for " + next.name(), "[SceneHelper]");
                report(false);
            }
            co_return;
        }
        left -= Time::deltaTime;
        if (left <= 0) {
            report(false);
            co_return;
        }
        co_await nullptr;
    }
}

// ---- LoadGameContent ----

LoadGameContent* LoadGameContent::instance() { return instance_.get(); }

void LoadGameContent::Awake() {
    instance_ = this;
    // The upper bound is exclusive, and the emptiness test keeps the index valid.
    if (!tips.empty()) randomTip = tips[Random::Range(0, (int)tips.size())];
}

void LoadGameContent::PrepairDataToPlay(std::shared_ptr<SceneData> scene) {
    LoadGameContent* l = instance_.get();
    if (!l) {
        Log::Error("[LoadGameContent] instance NULL");
        return;
    }
    // Started on the instance, so the preparation runs as its coroutine and not the caller's.
    l->StartCoroutine(l->Guarded(std::move(scene)));
}

Routine LoadGameContent::Guarded(std::shared_ptr<SceneData> scene) {
    // An empty text means no error, which is why an exception without a message is given one
    // below. The catch block only records it, and the handling follows once the routine has
    // unwound.
    std::string error;
    try {
        Routine prepare = DoPrepairDataToPlay(std::move(scene));
        co_await std::move(prepare);
    } catch (const std::exception& e) {
        error = e.what();
        if (error.empty()) error = "unknown error";
    }
    if (!error.empty()) {
        Log::Error("[LoadGameContent] PrepairDataToPlay: " + error);
        Fail();
    }
}

// Returns the game to idle before the loading screen goes, so the player is not left in a
// half-prepared round.
void LoadGameContent::Fail() {
    GameStateManager::Idle();
    UILoadGame::Hide();
    UIToast::ShowError("Something is wrong. Please try it later!");
}

Routine LoadGameContent::DoPrepairDataToPlay(std::shared_ptr<SceneData> scene) {
    UILoadGame::Init(true);
    SoundManager::Play("pellun_intro");
    // Lets the bar reach a tenth before the scene is checked or loaded.
    while (UILoadGame::currentProcess < 0.1f) {
        UILoadGame::Process(0, 1, -1, "Loading... please wait");
        co_await nullptr;
    }
    if (!scene || scene->id.empty()) {
        Fail();
        co_return;
    }
    // Set before the load starts, because the callback clears the mark while the load is still
    // being awaited.
    loadingMark_ = true;
    loadResult_ = false;
    std::function<void(bool)> onLoaded = [this](bool ok) {
        loadingMark_ = false;
        loadResult_ = ok;
    };
    // Run inline to its end, so a load can never be given up while it still runs.
    Routine load = SceneHelper::DoLoadScene(scene->id, onLoaded);
    co_await std::move(load);
    float waited = 0;
    // DoLoadScene answers before each of its returns, so this normally ends at once; the 3 seconds
    // only bound the wait for a missing answer.
    while (loadingMark_ && waited < 3.0f) {
        waited += Time::deltaTime;
        co_await nullptr;
    }
    if (loadingMark_ || !loadResult_) {
        Fail();
        co_return;
    }
    // Both must hold: the scene has had its extra frame and the bar is full. A fast load still
    // waits for the bar.
    while (!SceneHelper::isLoaded || UILoadGame::currentProcess < 1.0f) {
        UILoadGame::Process(0, 1, -1, "");
        co_await nullptr;
    }
    // The state changes while the loading screen still covers the scene, and the screen is hidden
    // afterwards.
    GameStateManager::Init();
    UILoadGame::Hide();
    UIToast::Hide(true);
}
