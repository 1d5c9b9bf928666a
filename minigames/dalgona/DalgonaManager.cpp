/*
 * Takes the round from Init to Play in three steps: a delayed call asks for Ready, a chosen tin
 * fills `candy`, and the end of that tin's slide asks for Play. The time limit has no placing code
 * of its own: Update only calls Select on a drawn tin, and OnSelectChanged, hung on the tins in
 * Start, does the rest. `candy` doubles as the mark that a choice was made, which stops the clock
 * and blocks further choices.
 */
#include "minigames/dalgona/DalgonaManager.h"

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tween.h"
#include "minigames/dalgona/CandyCase.h"
#include "minigames/dalgona/CandyPie.h"

using namespace engine;

void DalgonaManager::Awake() { GameStateManager::OnStateChanged += {this, &DalgonaManager::OnGameStateChanged}; }

void DalgonaManager::OnDestroy() {
    GameStateManager::OnStateChanged -= {this, &DalgonaManager::OnGameStateChanged};
    Tweens::Kill(this);
}

void DalgonaManager::Start() {
    for (auto& c : candyList)
        if (c) c->gameObject->SetActive(false);
    for (auto& tin : candyCaseList) {
        if (!tin) continue;
        tin->SetIsSelect(false);
        tin->OnSelectChanged += {this, &DalgonaManager::OnSelectChanged};
    }
}

void DalgonaManager::Init() {
    readyElapsed = 0;
    // Tagged with this object, so that Tweens::Kill(this) in OnDestroy also cancels a Ready still
    // waiting.
    Tweens::DelayedCall(
        1.0f, [] { GameStateManager::Ready(); }, true)
        .SetTarget(this);
}

void DalgonaManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Init) Init();
}

float DalgonaManager::ChooseTimeLeft() const {
    if (chooseTime <= 0 || candy) return 0;
    return Mathf::Max(0.0f, chooseTime - readyElapsed);
}

void DalgonaManager::Update() {
    if (candy || chooseTime <= 0 || GameStateManager::CurrentState() != GameState::Ready) return;
    readyElapsed += Time::deltaTime;
    if (readyElapsed < chooseTime || candyCaseList.empty()) return;
    // An empty entry selects nothing; readyElapsed stays past the limit, so the next frame draws
    // again.
    if (CandyCase* tin = candyCaseList[Random::Range(0, (int)candyCaseList.size())].get()) tin->Select();
}

void DalgonaManager::OnSelectChanged(Transform* tin) {
    // The state is still Ready during the slide, so the test on `candy` is what refuses a second
    // tin.
    if (GameStateManager::CurrentState() != GameState::Ready || !tin || candy || candyList.empty()) return;
    for (auto& c : candyCaseList)
        if (c && c->coverObject) c->coverObject->SetActive(false);
    candy = candyList[Random::Range(0, (int)candyList.size())];
    if (!candy) return;
    GameObject* shape = candy->gameObject;
    // Off while it is moved, so it appears in the tin and not at its old place.
    shape->SetActive(false);
    shape->transform->SetParent(tin, true);
    shape->transform->SetPosition(tin->position());
    shape->SetActive(true);
    Vector3 to = playPos ? playPos->position() : tin->position();
    DOMove(tin, to, slideTime).OnComplete([] {
        // The state may have changed during the slide; only a round still in Ready goes on to
        // Play.
        if (GameStateManager::CurrentState() == GameState::Ready) GameStateManager::Play();
    });
}
