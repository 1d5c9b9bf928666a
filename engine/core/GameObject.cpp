/*
 * Keeps the tree of game objects and decides when their components wake, enable, disable and get
 * destroyed. Create and AttachComponent link a new node or component first and then refresh it;
 * RefreshHierarchy works out an object's activity, passes it to its components and goes on to the
 * children, and Component::RefreshActivity turns the result into hook calls. Destruction has its
 * own pair of walks, one to deactivate and one for the destroy hooks. The searches all start from
 * ForEachLoadedRoot.
 */
#include "engine/core/GameObject.h"

#include <algorithm>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/internal/Lifetime.h"

namespace engine {

// ---- Component ----

const std::string& Component::name() const { return gameObject->name; }
const std::string& Component::tag() const { return gameObject->tag; }
bool Component::CompareTag(const std::string& t) const { return gameObject->tag == t; }

void Component::SetEnabledSelf(bool value) {
    if (enabledSelf_ == value) return;
    enabledSelf_ = value;
    RefreshActivity();
}

// Compares the wanted state with the last one applied and calls a hook only on a difference, so it
// can be called at any time and as often as needed.
void Component::RefreshActivity() {
    if (destroyedCallbacksRun_) return;
    bool objActive = !IsDestroyed() && gameObject->activeInHierarchy_;
    if (objActive && !awoken_) {
        // Set before the hook, so a refresh from inside EngineAwake cannot wake the component
        // twice. The hook may also deactivate or destroy the object, hence the second look at
        // objActive.
        awoken_ = true;
        EngineAwake();
        objActive = !IsDestroyed() && gameObject->activeInHierarchy_;
    }
    bool want = objActive && enabledSelf_;
    if (want == effectiveActive_) return;
    // Stored before the hook runs, so a nested refresh sees the new state and does not repeat the
    // call.
    effectiveActive_ = want;
    if (want) EngineEnable();
    else EngineDisable();
}

// Runs once per component and disables it before destroying it. A component that was never woken
// gets no EngineDestroy.
void Component::RunDestroyOfComponent() {
    if (destroyedCallbacksRun_) return;
    if (effectiveActive_) {
        effectiveActive_ = false;
        EngineDisable();
    }
    destroyedCallbacksRun_ = true;
    if (awoken_) EngineDestroy();
}

// ---- component types ----

int component_types::IdOf(const std::type_info& type) {
    // The map's size before insertion is the new id, so ids run 0, 1, 2 without gaps and can index
    // the lookup tables of component_types::As. A known type keeps its id.
    static std::unordered_map<std::type_index, int> ids;
    return ids.try_emplace(std::type_index(type), (int)ids.size()).first->second;
}

// ---- GameObject ----

GameObject::GameObject(const std::string& n) : name(n), transform(new Transform()) {
    // The Transform is wired by hand, is its own transform, and takes slot 0, which the destructor
    // relies on.
    transform->gameObject = this;
    transform->transform = transform;
    static const int transformType = component_types::IdOf(typeid(Transform));
    transform->typeId_ = transformType;
    components_.push_back(transform);
}

GameObject::~GameObject() {
    // Deleting a child object also deletes its Transform, so the list holds dangling pointers
    // until it is cleared.
    for (Transform* t : transform->children_) delete t->gameObject;
    transform->children_.clear();
    // The Transform goes last: other components' destructors may still read it.
    for (size_t i = components_.size(); i-- > 1;) delete components_[i];
    delete transform;
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    auto* go = new GameObject(name);
    // A destroyed parent counts as none, and the new object becomes a root.
    if (parent && !parent->IsDestroyed()) {
        go->transform->parent_ = parent;
        parent->children_.push_back(go->transform);
        go->transform->Invalidate();
    } else {
        if (construction::depth > 0) {
            // Only roots are marked as held. Objects below stay inactive as well, since
            // ParentActive reads the parent's activity.
            go->held_ = true;
            construction::heldRoots.push_back(go);
        }
        scene_internal::AddRoot(scene_internal::BuildTarget(), go);
    }
    go->RefreshHierarchy();
    return go;
}

void GameObject::AttachComponent(Component* c) {
    // The links and type id must be in place before RefreshActivity, which may run EngineAwake at
    // once on an active object.
    c->gameObject = this;
    c->transform = transform;
    c->typeId_ = component_types::IdOf(typeid(*c));
    components_.push_back(c);
    if (IsDestroyed()) c->MarkDead();
    c->RefreshActivity();
}

// A held object is inactive whatever its surroundings, a child follows its parent, and a root
// needs a live scene.
bool GameObject::ParentActive() const {
    if (held_) return false;
    if (Transform* p = transform->parent()) return p->gameObject->activeInHierarchy_;
    return scene_ && scene_->live;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    RefreshHierarchy();
}

void GameObject::RefreshHierarchy() {
    bool now = activeSelf_ && !IsDestroyed() && ParentActive();
    bool changed = now != activeInHierarchy_;
    activeInHierarchy_ = now;
    // Components may add components or children, or change activity, from their callbacks.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (activeInHierarchy_ != now) return;  // a callback changed it; that change did the rest
        components_[i]->RefreshActivity();
    }
    if (changed && !now) StopRoutines();
    // An object that was inactive and stays so has nothing new for its children. An active one
    // goes on down even when unchanged.
    if (!changed && !now) return;
    for (size_t i = 0; i < transform->children_.size(); ++i) transform->children_[i]->gameObject->RefreshHierarchy();
}

// Routines end with the object's activity, even those of a disabled behaviour.
void GameObject::StopRoutines() {
    for (Component* c : components_)
        if (auto* b = dynamic_cast<Behaviour*>(c)) RoutineScheduler::StopAll(b);
}

// Unlike RefreshHierarchy, this forces the whole subtree inactive and has no early exit, so
// callbacks cannot cut the walk short.
void GameObject::RefreshHierarchyForDestroy() {
    activeInHierarchy_ = false;
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshActivity();
    StopRoutines();
    for (size_t i = 0; i < transform->children_.size(); ++i)
        transform->children_[i]->gameObject->RefreshHierarchyForDestroy();
}

// Children go before their parent and components in reverse order, so an object's Transform is the
// last of its components to get the callback.
void GameObject::RunDestroyCallbacks() {
    for (size_t i = 0; i < transform->children_.size(); ++i) transform->children_[i]->gameObject->RunDestroyCallbacks();
    for (size_t i = components_.size(); i-- > 0;) components_[i]->RunDestroyOfComponent();
}

Scene GameObject::scene() const {
    const Transform* t = transform;
    while (t->parent()) t = t->parent();
    SceneRecord* s = t->gameObject->scene_;
    return s ? Scene(s->handle) : Scene();
}

void GameObject::SetLayerRecursively(int l) {
    layer = l;
    for (Transform* t : transform->children()) t->gameObject->SetLayerRecursively(l);
}

// Scene and root lists are copied because fn may change them. Survivors are visited last, and a
// false from fn ends the whole walk, not just the current scene.
void GameObject::ForEachLoadedRoot(const std::function<bool(GameObject*)>& fn) {
    std::vector<SceneRecord*> scenes = scene_internal::Loaded();
    scenes.push_back(scene_internal::Survivors());
    for (SceneRecord* s : scenes) {
        if (!s || !s->live) continue;
        std::vector<GameObject*> roots = s->roots;
        for (GameObject* r : roots) {
            if (r->IsDestroyed() || r->held_) continue;
            if (!fn(r)) return;
        }
    }
}

// Depth first, the object before its children. An inactive object hides everything below it.
static GameObject* FindByName(GameObject* go, const std::string& name) {
    if (go->IsDestroyed() || !go->activeInHierarchy()) return nullptr;
    if (go->name == name) return go;
    for (Transform* t : go->transform->children())
        if (GameObject* f = FindByName(t->gameObject, name)) return f;
    return nullptr;
}

GameObject* GameObject::Find(const std::string& name) {
    GameObject* found = nullptr;
    auto slash = name.find('/');
    // In a path the first part must name a root: "a/b/c" looks for a root "a" and hands "b/c" to
    // its Transform. If that fails, other roots with the same name are still tried.
    if (slash != std::string::npos) {
        std::string first = name.substr(0, slash), rest = name.substr(slash + 1);
        ForEachLoadedRoot([&](GameObject* r) {
            if (r->name == first && r->activeInHierarchy())
                if (Transform* t = r->transform->Find(rest))
                    if (t->gameObject->activeInHierarchy()) found = t->gameObject;
            return found == nullptr;
        });
        return found;
    }
    ForEachLoadedRoot([&](GameObject* r) {
        found = FindByName(r, name);
        return found == nullptr;
    });
    return found;
}

// With first set, the walk stops at one match and the check after each child unwinds the
// recursion; otherwise matches are gathered in depth-first order.
static void CollectTag(GameObject* go, const std::string& tag, std::vector<GameObject*>& out, bool first) {
    if (go->IsDestroyed() || !go->activeInHierarchy()) return;
    if (go->tag == tag) {
        out.push_back(go);
        if (first) return;
    }
    for (Transform* t : go->transform->children()) {
        CollectTag(t->gameObject, tag, out, first);
        if (first && !out.empty()) return;
    }
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachLoadedRoot([&](GameObject* r) {
        CollectTag(r, tag, out, true);
        return out.empty();
    });
    return out.empty() ? nullptr : out[0];
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachLoadedRoot([&](GameObject* r) {
        CollectTag(r, tag, out, false);
        return true;
    });
    return out;
}

}  // namespace engine
