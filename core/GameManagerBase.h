/*
 * Connects a manager to the game's state changes and offers shared slow-motion tweens. Awake
 * registers the instance and sets the frame pacing, Start subscribes to the state event, and
 * OnDestroy undoes the registration and the subscription. From Start on, each state change enters
 * OnStateChanged, which picks the handler the derived class supplies. A derived class that
 * overrides one of these three must call the base version, or that link is lost.
 */
#pragma once
// GameManagerBase<T>: keeps the derived manager's static instance, runs the game at 60 frames per second
// without vertical sync, and routes every game-state change to one virtual handler per state.
#include <any>
#include <functional>

#include "core/GameStateManager.h"
#include "engine/core/Application.h"
#include "engine/core/Time.h"
#include "engine/tween/Tween.h"

// T must be the class that derives from GameManagerBase<T>, because Awake casts this to T*. Each T
// gets an instance_ of its own.
template <class T>
class GameManagerBase : public engine::Behaviour {
public:
    static T* instance() { return instance_.get(); }
    static inline const char* GameTweenId = "GAME_TWEEN_ID";

    virtual void IdleGame(const std::any& data) = 0;
    virtual void LoadGame(const std::any& data) = 0;
    virtual void InitGame(const std::any& data) = 0;
    virtual void PlayGame(const std::any& data) = 0;
    virtual void PauseGame(const std::any& data) = 0;
    virtual void ResumeGame(const std::any& data) = 0;
    virtual void RestartGame(const std::any& data) = 0;
    virtual void NextGame(const std::any& data) = 0;
    virtual void GoToUpgradeRoom(const std::any& data = {}) = 0;

    // Time scale 1 -> endValue over timeAnimation seconds of real time, ease out-cubic.
    void DOSlowMotion(float endValue = 0.1f, float timeAnimation = 0.5f, std::function<void()> actionOnDone = {}) {
        // The tween starts from the scale its getter returns, so setting 1 first gives the same
        // start even if another slow motion is still in effect.
        engine::Time::timeScale = 1.0f;
        engine::Tweens::To([] { return engine::Time::timeScale; }, [](float v) { engine::Time::timeScale = v; },
                           endValue, timeAnimation)
            .SetEase(engine::Ease::OutCubic)
            .SetUpdate(true)
            .SetTarget(this)
            .OnComplete([actionOnDone] {
                // An empty std::function throws when called, hence the test. The callback is
                // captured by copy because the parameter is gone by the time the tween completes.
                if (actionOnDone) actionOnDone();
            });
    }
    // After timeDelay, back to time scale 1 over timeAnimation seconds of real time.
    void DOStopSlowMotion(float timeAnimation = 0.25f, float timeDelay = 1.0f, std::function<void()> actionOnDone = {}) {
        // Starts from the current scale, so after a slow motion to 0.1 it climbs from 0.1 to 1.
        // SetUpdate(true) keeps it on real time; on game time the low scale would stretch the
        // tween itself.
        engine::Tweens::To([] { return engine::Time::timeScale; }, [](float v) { engine::Time::timeScale = v; }, 1.0f,
                           timeAnimation)
            .SetDelay(timeDelay)
            .SetEase(engine::Ease::OutCubic)
            .SetUpdate(true)
            .SetTarget(this)
            .OnComplete([actionOnDone] {
                if (actionOnDone) actionOnDone();
            });
    }

protected:
    virtual void WaitingGameOver(const std::any& data) = 0;
    virtual void WaitingGameComplete(const std::any& data) = 0;
    virtual void RebornContinueGame(const std::any& data) = 0;
    virtual void RebornCheckPointGame(const std::any& data) = 0;
    virtual void GameOver(const std::any& data) = 0;
    virtual void CompleteGame(const std::any& data) = 0;
    virtual void ReadyGame(const std::any& data) = 0;
    // LoadMain and GoToShop have empty bodies, so a manager overrides them only if it reacts to
    // those states.
    virtual void LoadMain(const std::any& data) {}
    virtual void GoToShop(const std::any& data = {}) {}

    void Awake() override {
        // The latest Awake wins; OnDestroy clears the reference only if it still points at the
        // object being destroyed.
        instance_ = static_cast<T*>(this);
        engine::QualitySettings::vSyncCount = 0;
        engine::Application::targetFrameRate = 60;
    }
    // State changes raised before Start do not reach this manager.
    void Start() override { GameStateManager::OnStateChanged += {this, &GameManagerBase::OnStateChanged}; }
    void OnDestroy() override {
        // Must name the same object and method as the subscription in Start; otherwise the event
        // would keep calling a destroyed manager.
        GameStateManager::OnStateChanged -= {this, &GameManagerBase::OnStateChanged};
        if (instance_.get() == static_cast<T*>(this)) instance_.reset();
    }

private:
    void OnStateChanged(GameState current, GameState last, const std::any& data) {
        // There is no default case, so a state added to GameState does nothing here until it gets
        // a case of its own.
        switch (current) {
            case GameState::None: break;
            case GameState::LoadMain: LoadMain(data); break;
            case GameState::Idle: IdleGame(data); break;
            case GameState::LoadGame: LoadGame(data); break;
            case GameState::Init: InitGame(data); break;
            case GameState::Ready: ReadyGame(data); break;
            case GameState::Play:
                // Play has two meanings: coming from Pause it resumes the round, and from any
                // other state it starts play. PauseGame and ResumeGame thus work as a pair.
                if (last == GameState::Pause) ResumeGame(data);
                else PlayGame(data);
                break;
            case GameState::Pause: PauseGame(data); break;
            case GameState::RebornContinue: RebornContinueGame(data); break;
            case GameState::RebornCheckPoint: RebornCheckPointGame(data); break;
            case GameState::WaitGameOver: WaitingGameOver(data); break;
            case GameState::GameOver: GameOver(data); break;
            case GameState::WaitComplete: WaitingGameComplete(data); break;
            case GameState::Complete: CompleteGame(data); break;
            case GameState::Restart: RestartGame(data); break;
            case GameState::Next: NextGame(data); break;
            // These last two handlers get an empty value, so data sent with the state change does
            // not reach them.
            case GameState::InShop: GoToShop({}); break;
            case GameState::UpgradeRoom: GoToUpgradeRoom({}); break;
        }
    }
    static inline engine::Ref<T> instance_;
};
