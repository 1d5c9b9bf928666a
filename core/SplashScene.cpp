/*
 * Starts an asynchronous scene load on Awake, waits frame by frame until it is done, then makes
 * that scene active.
 */
#include "core/SplashScene.h"

using namespace engine;

void SplashScene::Awake() { StartCoroutine(Load()); }

Routine SplashScene::Load() {
    auto op = SceneManager::LoadSceneAsync(sceneIndex, loadMode);
    if (!op) co_return;
    op->allowSceneActivation = true;
    while (op->progress < 0.9f) co_await nullptr;
    while (!op->isDone) co_await nullptr;
    SceneManager::SetActiveScene(SceneManager::GetSceneByBuildIndex(sceneIndex));
}
