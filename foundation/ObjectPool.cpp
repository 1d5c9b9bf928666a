/*
 * Lends out copies of template objects and takes them back, so that they can be reused. One pool
 * component holds two maps: free copies by template id, and handed-out copies by copy id. Spawn
 * moves a copy from the first to the second and activates it; Recycle moves it back, inactive and
 * under the pool object. Only copies of a template registered through CreatePool enter the second
 * map, and that entry decides whether Recycle keeps or destroys an object. The component at the
 * end recycles an effect when its particles stop.
 */
#include "foundation/ObjectPool.h"

#include "engine/render/ParticleSystem.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/core/Prefab.h"

using namespace engine;

ObjectPool* ObjectPool::instance() {
    // A destroyed pool leaves this handle empty, so the next call searches again. Searching before
    // creating prefers a pool placed in the scene, with its startup list, to a new empty one.
    if (!_instance) {
        if (ObjectPool* found = FindObjectOfType<ObjectPool>()) {
            _instance = found;
        } else {
            GameObject* go = GameObject::Create("ObjectPool");
            go->transform->SetLocalPosition(Vector3::zero());
            go->transform->SetLocalRotation(Quaternion::identity());
            go->transform->SetLocalScale(Vector3::one());
            ObjectPool* pool = go->AddComponent<ObjectPool>();
            if (!_instance) _instance = pool;  // Awake is deferred inside a scene builder
        }
    }
    return _instance.get();
}

void ObjectPool::Awake() {
    // Recorded before the startup pools are made, because CreateStartupPools works on whatever
    // instance() returns, not on the caller.
    _instance = this;
    if (startupPoolMode == StartupPoolMode::AtCreation) CreateStartupPools();
}

void ObjectPool::Start() {
    if (startupPoolMode == StartupPoolMode::AtFirstActive) CreateStartupPools();
}

void ObjectPool::CreateStartupPools() {
    ObjectPool* pool = instance();
    if (pool->startupPoolsCreated) return;
    // Set before any copy is made, so a nested call from a copy's creation code returns at once.
    pool->startupPoolsCreated = true;
    // Copy: CreatePool may run scene code (copies' Awake) that touches the list.
    const std::vector<StartupPool> pools = pool->startupPools;
    for (const StartupPool& entry : pools) CreatePool(entry.template_.get(), entry.size);
}

void ObjectPool::CreatePool(GameObject* template_, int initialPoolSize) {
    if (IsMissing(template_)) return;
    ObjectPool* pool = instance();
    if (pool->pooledObjects.count(template_->GetInstanceID())) return;
    // The template is registered even for size 0: no copies are made now, but those spawned later
    // are tracked and return to the free list. References into a std::map stay valid when other
    // keys are added, so entry survives a nested CreatePool for another template.
    Pool& entry = pool->pooledObjects[template_->GetInstanceID()];
    entry.template_ = template_;
    if (initialPoolSize <= 0) return;
    // Copies of an inactive template are made inactive, so their creation steps wait for their first spawn.
    const bool wasActive = template_->activeSelf();
    template_->SetActive(false);
    while ((int)entry.free.size() < initialPoolSize) {
        GameObject* copy = Instantiate(template_, pool->transform, false);
        entry.free.push_back(copy);
    }
    // Puts the template back as it was, so one that was active in the scene stays active.
    template_->SetActive(wasActive);
}

GameObject* ObjectPool::Spawn(GameObject* template_, Transform* parent, Vector3 position, Quaternion rotation) {
    if (IsMissing(template_)) return nullptr;
    ObjectPool* pool = instance();
    auto it = pool->pooledObjects.find(template_->GetInstanceID());
    GameObject* copy = nullptr;
    if (it != pool->pooledObjects.end()) {
        auto& free = it->second.free;
        while (!free.empty() && !copy) {
            copy = free.front().get();  // a copy destroyed by other code reads empty and is dropped
            free.pop_front();
        }
    }
    // The pool grows on demand. With 10 free copies, an eleventh Spawn in a row creates a new one,
    // and once all are recycled the free list holds 11.
    if (!copy) copy = Instantiate(template_);
    // A reused copy still has the parent and pose of its last use, so all of them are overwritten
    // while it is inactive; its activation code then sees the new place.
    copy->transform->SetParent(parent, false);
    copy->transform->SetLocalPosition(position);
    copy->transform->SetLocalRotation(rotation);
    copy->transform->SetLocalScale(Vector3::one());
    copy->SetActive(true);
    if (it != pool->pooledObjects.end())
        pool->spawnedObjects[copy->GetInstanceID()] = Spawned{copy, template_->GetInstanceID()};
    return copy;
}

// Finds the template through the copy's own entry, so callers need not know it. An object without
// an entry is destroyed, which includes a copy that was already recycled, since its entry went
// with the first call.
void ObjectPool::Recycle(GameObject* obj) {
    if (IsMissing(obj)) return;
    ObjectPool* pool = instance();
    auto it = pool->spawnedObjects.find(obj->GetInstanceID());
    if (it != pool->spawnedObjects.end()) {
        const int templateId = it->second.templateId;
        auto p = pool->pooledObjects.find(templateId);
        if (p != pool->pooledObjects.end()) {
            Recycle(obj, p->second.template_.get());
            return;
        }
        // The template's pool was removed: park the copy without listing it.
        pool->spawnedObjects.erase(it);
        obj->transform->SetParent(pool->transform, false);
        obj->SetActive(false);
        return;
    }
    obj->transform->SetParent(pool->transform, false);
    Object::Destroy(obj);
}

// Expects a handed-out copy and the template it was made from; neither is checked here. If the
// template is missing or has no pool, the copy is parked under the pool object but listed nowhere,
// so Spawn will not find it.
void ObjectPool::Recycle(GameObject* obj, GameObject* template_) {
    if (IsMissing(obj)) return;
    ObjectPool* pool = instance();
    if (!IsMissing(template_)) {
        auto p = pool->pooledObjects.find(template_->GetInstanceID());
        if (p != pool->pooledObjects.end()) p->second.free.push_back(obj);
    }
    pool->spawnedObjects.erase(obj->GetInstanceID());
    obj->transform->SetParent(pool->transform, false);
    obj->SetActive(false);
}

ObjectPool* ObjectPool::Existing() {
    if (!_instance) _instance = FindObjectOfType<ObjectPool>();
    return _instance.get();
}

void ObjectPool::RecycleAll(GameObject* template_) {
    // Without a pool nothing is handed out. A scene being torn down calls this from its objects' OnDisable after
    // its pool has gone: making a new one then would leave a stray pool behind.
    ObjectPool* pool = IsMissing(template_) ? nullptr : Existing();
    if (!pool) return;
    const int id = template_->GetInstanceID();
    // Copies are collected first because Recycle erases from spawnedObjects, which would
    // invalidate the iterator of a loop still walking it.
    for (auto& [copyId, s] : pool->spawnedObjects)
        if (s.templateId == id && s.copy) tempList.push_back(s.copy.get());
    for (GameObject* obj : tempList) Recycle(obj);
    tempList.clear();
}

void ObjectPool::RecycleAll() {
    ObjectPool* pool = Existing();
    if (!pool) return;
    for (auto& [copyId, s] : pool->spawnedObjects)
        if (s.copy) tempList.push_back(s.copy.get());
    // Each copy's template is looked up separately, so one pass returns copies of different
    // templates to their own free lists.
    for (GameObject* obj : tempList) Recycle(obj);
    tempList.clear();
}

bool ObjectPool::IsSpawned(GameObject* obj) {
    return !IsMissing(obj) && instance()->spawnedObjects.count(obj->GetInstanceID()) > 0;
}

int ObjectPool::CountPooled(GameObject* template_) {
    if (IsMissing(template_)) return 0;
    ObjectPool* pool = instance();
    auto p = pool->pooledObjects.find(template_->GetInstanceID());
    // Counts list entries, including copies destroyed by other code until Spawn drops them;
    // GetPooled skips those.
    return p == pool->pooledObjects.end() ? 0 : (int)p->second.free.size();
}

int ObjectPool::CountSpawned(GameObject* template_) {
    if (IsMissing(template_)) return 0;
    const int id = template_->GetInstanceID();
    int n = 0;
    // Counts entries, not live objects. If 3 copies are out and other code destroys one, this
    // still gives 3 while GetSpawned lists 2.
    for (auto& [copyId, s] : instance()->spawnedObjects) n += s.templateId == id;
    return n;
}

int ObjectPool::CountAllPooled() {
    int n = 0;
    for (auto& [id, p] : instance()->pooledObjects) n += (int)p.free.size();
    return n;
}

std::vector<GameObject*>& ObjectPool::GetPooled(GameObject* template_, std::vector<GameObject*>& list,
                                                bool appendList) {
    if (!appendList) list.clear();
    if (IsMissing(template_)) return list;
    ObjectPool* pool = instance();
    auto p = pool->pooledObjects.find(template_->GetInstanceID());
    if (p != pool->pooledObjects.end())
        for (auto& copy : p->second.free)
            if (copy) list.push_back(copy.get());
    return list;
}

std::vector<GameObject*>& ObjectPool::GetSpawned(GameObject* template_, std::vector<GameObject*>& list,
                                                 bool appendList) {
    if (!appendList) list.clear();
    if (IsMissing(template_)) return list;
    const int id = template_->GetInstanceID();
    for (auto& [copyId, s] : instance()->spawnedObjects)
        if (s.templateId == id && s.copy) list.push_back(s.copy.get());
    return list;
}

std::vector<GameObject*> ObjectPool::GetPooledByName(const std::string& name) {
    std::vector<GameObject*> found;
    Transform* root = instance()->transform;
    // Looks at direct children only, so parked copies are found too but handed-out ones under
    // other parents are not. The match is by substring: "Coin" also finds "BigCoin".
    for (int i = 0; i < root->childCount(); ++i) {
        GameObject* child = root->GetChild(i)->gameObject;
        if (!child->IsDestroyed() && child->name.find(name) != std::string::npos) found.push_back(child);
    }
    return found;
}

void ObjectPool::RemovePooledByName(const std::string& name) {
    ObjectPool* pool = instance();
    pool->StartCoroutine(pool->RemovePooledByNameRoutine(name));
}

// The name is taken by value because the routine outlives the caller's string during the wait.
Routine ObjectPool::RemovePooledByNameRoutine(std::string name) {
    co_await WaitForSeconds(0.05f);
    int destroyed = 0, removed = 0;
    try {
        for (GameObject* obj : GetPooledByName(name)) {
            // Detaching changes the pool's child list, which is harmless here because
            // GetPooledByName has already returned its own vector.
            obj->transform->SetParent(nullptr, true);
            Object::Destroy(obj);
            ++destroyed;
        }
    } catch (const std::exception& e) {
        Log::Error(std::string("GetPooledByName throw exception: ") + e.what() + "  ");
    }
    // Forgets templates by their own names, whatever their copies are called. Copies still handed
    // out keep their entries, and a later Recycle parks them. The log counts different things: 10
    // matching objects from one matching template give realObj 10 and poolObj 1.
    for (auto it = pooledObjects.begin(); it != pooledObjects.end();) {
        GameObject* t = it->second.template_.get();
        if (t && t->name.find(name) != std::string::npos) {
            it = pooledObjects.erase(it);
            ++removed;
        } else {
            ++it;
        }
    }
    Log::Info("--RemovePooledByName '" + name + "' realObj: " + std::to_string(destroyed) +
              "   poolObj: " + std::to_string(removed));
}

// An effect spawned from a template without a pool is destroyed here instead of kept.
void ParticleSystemAutoRecycle::OnParticleSystemStopped() { ObjectPool::Recycle(gameObject); }

void ParticleSystemAutoRecycle::Awake() {
    if (auto* ps = GetComponent<ParticleSystem>()) {
        // Without the Callback stop action the system would not report its stop, and the handler
        // below would not run.
        ps->main.stopAction = ParticleSystemStopAction::Callback;
        ps->onStopped = [this](ParticleSystem*) { OnParticleSystemStopped(); };
    }
}
