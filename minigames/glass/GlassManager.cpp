/*
 * Keeps the shared board that gamers query through static methods. Start draws each row's sides
 * and only then lets the real panes read their pads, since every later answer rests on those
 * stored places. Landing reports raise maxJump and the help buff breaks fake panes; IsKnown joins
 * the two, and the bots' GetJumpPoint turns the result into a certain or a random pad. The other
 * overload follows a left or right choice without looking at what is known. Without a board the
 * pad and pane lookups give the zero vector.
 */
#include "minigames/glass/GlassManager.h"

#include <algorithm>
#include <cmath>

#include "core/GameStateManager.h"
#include "engine/core/Random.h"
#include "foundation/EventDispatcher.h"

using namespace engine;

void GlassManager::Awake() {
    instance = this;
    if (endPoint) EndPosition = endPoint->position();
}

// Clears the shared pointer only while it still names this board, so a board that has taken the
// slot since then stays reachable.
void GlassManager::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

// The board is drawn once per scene: a revive keeps it.
void GlassManager::Start() {
    // Reset here and not on Ready, so what the bots have learned lasts as long as the drawn sides
    // do.
    maxJump = 0;
    if (startPoint) startPoint->UpdateJump();
    const size_t rows = std::min(realGrasses.size(), fakeGrasses.size());
    for (size_t i = 0; i < rows; ++i) {
        // A draw of 0.3 gives s = -1: with the default offset the real pane goes to x = -1.5 and
        // the fake one to +1.5. A draw of 0.5 or more swaps them.
        const float s = Random::Range(0.0f, 1.0f) - 0.5f < 0 ? -1.0f : 1.0f;
        if (realGrasses[i]) {
            Transform* t = realGrasses[i]->transform;
            t->SetLocalPosition(Vector3(sideOffset * s, t->localPosition().y, t->localPosition().z));
        }
        if (fakeGrasses[i]) {
            Transform* t = fakeGrasses[i]->transform;
            t->SetLocalPosition(Vector3(-sideOffset * s, t->localPosition().y, t->localPosition().z));
        }
        // Must follow the move: UpdateJump stores world places and picks the usable diagonal from
        // the pane's side.
        if (realGrasses[i]) realGrasses[i]->UpdateJump();
    }
}

void GlassManager::OnEnable() {
    GameStateManager::OnStateChanged += {this, &GlassManager::OnGameStateChanged};
    EventDispatcherExtension::RegisterListener(EventID::OnJumpDone, {this, &GlassManager::OnJumpDoneHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnUIGuileBuff, {this, &GlassManager::OnUIGuileBuffHandle});
    EventDispatcherExtension::RegisterListener(EventID::OnUIHelpBuff, {this, &GlassManager::OnUIHelpBuffHandle});
}

void GlassManager::OnDisable() {
    GameStateManager::OnStateChanged -= {this, &GlassManager::OnGameStateChanged};
    EventDispatcherExtension::RemoveListener(EventID::OnJumpDone, {this, &GlassManager::OnJumpDoneHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnUIGuileBuff, {this, &GlassManager::OnUIGuileBuffHandle});
    EventDispatcherExtension::RemoveListener(EventID::OnUIHelpBuff, {this, &GlassManager::OnUIHelpBuffHandle});
}

void GlassManager::Config() {
    realGrasses.clear();
    fakeGrasses.clear();
    for (GrassController* g : GetComponentsInChildren<GrassController>(true))
        if (g != startPoint.get()) realGrasses.emplace_back(g);
    for (GrassFakeController* f : GetComponentsInChildren<GrassFakeController>(true)) fakeGrasses.emplace_back(f);
}

void GlassManager::OnGameStateChanged(GameState current, GameState, const std::any&) {
    if (current == GameState::Ready) StartCoroutine(DOShowHightLight(1));
}

// The payload must be exactly an int, or any_cast throws. Taking the larger value keeps a report
// of 2 after one of 5 from lowering the mark.
void GlassManager::OnJumpDoneHandle(const std::any& obj) { maxJump = std::max(maxJump, std::any_cast<int>(obj)); }

void GlassManager::OnUIGuileBuffHandle(const std::any&) { StartCoroutine(DOShowHightLight(2)); }

void GlassManager::OnUIHelpBuffHandle(const std::any&) {
    // Returns after the first break, so one event uses up one pane; with all of them broken it
    // does nothing. The broken pane also makes its row known to the bots.
    for (auto& f : fakeGrasses)
        if (f && !f->isBreaked) {
            f->Break();
            return;
        }
}

Routine GlassManager::DOShowHightLight(float time) {
    for (size_t i = 0; i < realGrasses.size(); ++i) {
        if (realGrasses[i]) realGrasses[i]->ShowHighLight(time);
        // As long as one full flash lasts, so a row has faded out when the next lights up: with
        // time = 2, row 3 starts at 6 s.
        co_await WaitForSeconds(time);
    }
}

int GlassManager::JumpCount() { return instance ? (int)instance->realGrasses.size() : 0; }

bool GlassManager::IsKnown(int row) const {
    if (row < 0 || row >= (int)fakeGrasses.size()) return false;
    // maxJump counts landings while rows start at 0: a mark of 3 means rows 0 to 2 have been
    // landed on, and row 3 is still unknown.
    return (fakeGrasses[row] && fakeGrasses[row]->isBreaked) || maxJump > row;
}

Vector3 GlassManager::Pad(const GrassController* pane, int pad) {
    // A null pane gives the zero vector, a pane without stored pads its own position. The pads are
    // there only after UpdateJump has run.
    if (!pane || pane->jumps.empty()) return pane ? pane->transform->position() : Vector3::zero();
    return pane->jumps[std::clamp(pad, 0, (int)pane->jumps.size() - 1)];
}

Vector3 GlassManager::GetJumpPoint(int index) {
    GlassManager* m = instance.get();
    if (!m) return Vector3::zero();
    const int rows = JumpCount();
    // A 50/50 choice of two pads: the lower one when the draw is below one half.
    auto either = [](int low, int high) { return Random::Range(0.0f, 1.0f) < 0.5f ? low : high; };
    if (index <= 0 || rows == 0) {
        // From the start platform pad 0 leads to the right pane and pad 1 to the left one, so a
        // known row 0 with its real pane at x = 1.5 gives pad 0.
        if (rows > 0 && m->IsKnown(0) && m->realGrasses[0])
            return Pad(m->startPoint.get(), m->realGrasses[0]->transform->position().x > 0 ? 0 : 1);
        return Pad(m->startPoint.get(), Random::Range(0, 2));
    }
    if (index >= rows) return Pad(m->realGrasses[rows - 1].get(), Random::Range(0, 2));
    // After `index` landings the bot stands on row index - 1 and aims at row index. With index = 2
    // it leaves row 1 for row 2.
    const GrassController* current = m->realGrasses[index - 1].get();
    const GrassController* next = m->realGrasses[index].get();
    if (!current || !next) return Vector3::zero();
    const float c = current->transform->position().x;
    const float n = next->transform->position().x;
    const bool known = m->IsKnown(index);
    int pad;
    // The panes' offset decides the pad. From x = 1.5 to a real pane at -1.5 the difference is -3,
    // so a known row gives the left diagonal, pad 0. An unknown row draws between the straight pad
    // and the inward diagonal, the two that stay switched on for that side, so the draw does not
    // give the real side away.
    if (std::abs(n - c) < 0.1f)
        pad = known ? 1 : (current->transform->localPosition().x < 0 ? either(1, 2) : either(0, 1));
    else if (n - c < -0.1f)
        pad = known ? 0 : either(0, 1);
    else
        pad = known ? 2 : either(1, 2);
    return Pad(current, pad);
}

Vector3 GlassManager::GetJumpPoint(int index, bool isLeft) {
    GlassManager* m = instance.get();
    if (!m) return Vector3::zero();
    const int rows = JumpCount();
    if (index <= 0 || rows == 0) return Pad(m->startPoint.get(), isLeft ? 1 : 0);
    // An index past the last row is held to the last pane, so the lookup stays inside the list.
    const GrassController* current = m->realGrasses[std::min(index, rows) - 1].get();
    if (!current) return Vector3::zero();
    // On the right side left is the diagonal (0) and right is straight on (1); on the left side
    // left is straight on (1) and right is the diagonal (2).
    if (current->transform->position().x > 0) return Pad(current, isLeft ? 0 : 1);
    return Pad(current, isLeft ? 1 : 2);
}

Vector3 GlassManager::GetPoint(int index) {
    GlassManager* m = instance.get();
    const int rows = JumpCount();
    if (!m || rows == 0) return Vector3::zero();
    const GrassController* pane = m->realGrasses[std::clamp(index, 0, rows - 1)].get();
    return pane ? pane->transform->position() : Vector3::zero();
}

// With 5 rows, landing 5 is still the last pane (row 4) and landing 6 gives EndPosition.
Vector3 GlassManager::LandingPoint(int jumpIndex) { return jumpIndex > JumpCount() ? EndPosition : GetPoint(jumpIndex - 1); }
