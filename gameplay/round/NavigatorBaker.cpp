/*
 * Rotates through a list of layout templates and bakes a nav mesh on a copy of the chosen one. The
 * static entry finds the live baker through `instance`, which Awake and OnDestroy maintain, and
 * hands over to DoBuild, which picks, copies and bakes with frame waits in between.
 */
#include "gameplay/round/NavigatorBaker.h"

#include <stdexcept>

#include "engine/core/Prefab.h"
#include "engine/nav/NavMeshSurface.h"
#include "engine/platform/Preferences.h"

using namespace engine;

void NavigatorBaker::Awake() { instance = this; }

void NavigatorBaker::OnDestroy() {
    // A newer baker may have taken `instance` in its own Awake; the test keeps this one from
    // clearing it.
    if (instance.get() == this) instance.reset();
}

int NavigatorBaker::SurfaceIndex() {
    const int v = Preferences::GetInt("surfaceIndex", -1);
    const int n = (int)surfaces.size();
    // With 3 layouts a stored 2 gives (2 + 1) % 3 = 0, and the absent value -1 also gives 0.
    int index = n > 0 ? (v + 1) % n : 0;
    if (index < 0) index = 0;
    surfaceIndex = index;
    Preferences::SetInt("surfaceIndex", index);
    Preferences::Save();
    return index;
}

Routine NavigatorBaker::DoBuildNavMesh() {
    NavigatorBaker* baker = instance.get();
    if (!baker) co_return;
    co_await baker->DoBuild();
}

Routine NavigatorBaker::DoBuild() {
    // Checked before SurfaceIndex, which for an empty list would save 0 and so lose the rotation.
    if (surfaces.empty()) throw std::runtime_error("[NavigatorBaker] List 'surfaces' is null or empty!");
    const int index = SurfaceIndex();
    GameObject* layout = surfaces[index].get();
    GameObject* copy = layout ? Instantiate(layout, transform, false) : nullptr;
    if (copy) copy->SetActive(true);
    current = copy;
    if (plan) plan->SetActive(false);
    co_await WaitForEndOfFrame();
    NavMeshSurface* surface = copy ? copy->GetComponentInChildren<NavMeshSurface>(true) : nullptr;
    co_await WaitForEndOfFrame();
    if (surface) surface->BuildNavMesh();
    co_await WaitForEndOfFrame();
}
