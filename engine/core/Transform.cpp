/*
 * Keeps an object's pose and its place in the hierarchy. Local position, rotation and scale are
 * what is stored; world values are derived by walking up the parents, and the world setters
 * convert into the parent's space before storing. A pose change ends in Invalidate, which marks
 * the cached matrices of the whole subtree stale, and the next localToWorldMatrix call rebuilds
 * them on demand. Re-parenting and reordering edit the parent's child list or, for a root, the
 * scene's root list.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/internal/Lifetime.h"

namespace engine {

// Recurses even when this transform is already dirty: hasChanged may have been cleared and
// version_ read since the last change, so both must be set again down the whole subtree.
void Transform::Invalidate() {
    dirty_ = true;
    hasChanged = true;
    ++version_;
    for (Transform* c : children_) c->Invalidate();
}

uint32_t Transform::worldVersion() const {
    uint32_t v = version_;
    return v;
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    // The parent's matrix is fetched through the same call, so stale ancestors are rebuilt first,
    // up to the root.
    if (dirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        dirty_ = false;
    }
    return localToWorld_;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return localToWorldMatrix().GetPosition();
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    if (!parent_) return localRotation_;
    return parent_->rotation() * localRotation_;
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q);
}

// Both local values are worked out before either is stored, and the subtree is invalidated once
// instead of twice.
void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    Vector3 lp = parent_ ? parent_->InverseTransformPoint(p) : p;
    Quaternion lq = parent_ ? Quaternion::Inverse(parent_->rotation()) * q : q;
    localPosition_ = lp;
    localRotation_ = lq.normalized();
    Invalidate();
}

// Multiplies scales axis by axis up the chain and ignores rotation, so under a rotated, unevenly
// scaled parent it is an approximation.
Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vector3 ps = parent_->lossyScale();
    return {ps.x * localScale_.x, ps.y * localScale_.y, ps.z * localScale_.z};
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    Invalidate();
}
void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q.normalized();
    Invalidate();
}
void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Invalidate();
}

void Transform::Translate(Vector3 v, Space space) {
    SetPosition(position() + (space == Space::Self ? TransformDirection(v) : v));
}

void Transform::Rotate(Vector3 euler, Space space) {
    Quaternion q = Quaternion::Euler(euler);
    // Multiplying on the right turns about the object's own axes; on the left, about the world's.
    if (space == Space::Self) SetLocalRotation(localRotation_ * q);
    else SetRotation(q * rotation());
}

void Transform::Rotate(Vector3 axis, float degrees, Space space) {
    if (space == Space::Self) SetLocalRotation(localRotation_ * Quaternion::AngleAxis(degrees, axis));
    else SetRotation(Quaternion::AngleAxis(degrees, axis) * rotation());
}

// Swings the offset from the pivot, then turns the object by the same amount. With the pivot at
// (1,0,0), a position of (2,0,0) and 180 degrees about y, the offset (1,0,0) becomes (-1,0,0) and
// the object lands on the origin.
void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    Vector3 p = point + q * (position() - point);
    SetPositionAndRotation(p, q * rotation());
}

void Transform::LookAt(Vector3 worldPoint, Vector3 worldUp) {
    Vector3 d = worldPoint - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it was.
    if (d.sqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    if (p && (p == this || p->IsChildOf(this))) return;  // would make a cycle
    // A live object may not go under a destroyed parent; one that is itself destroyed still may.
    if (p && p->IsDestroyed() && !IsDestroyed()) return;
    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    GameObject* go = gameObject;
    // Must be read before the link is cut: afterwards root() would stop at this object and the old
    // root's scene would be lost.
    SceneRecord* sceneBefore = root()->gameObject->scene_;
    if (parent_) {
        auto& ch = parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
    } else {
        scene_internal::RemoveRoot(go);
    }
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
    } else {
        scene_internal::AddRoot(sceneBefore ? sceneBefore : scene_internal::BuildTarget(), go);
    }
    if (worldPositionStays) {
        if (p) {
            localPosition_ = p->InverseTransformPoint(wp);
            localRotation_ = (Quaternion::Inverse(p->rotation()) * wr).normalized();
            Vector3 ps = p->lossyScale();
            // Divides the parent's scale out: world scale 2 under a parent of scale 4 gives local
            // 0.5. A flat parent axis gives 0 instead of a division by zero.
            localScale_ = {ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0, ps.z != 0 ? ws.z / ps.z : 0};
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    Invalidate();
    go->RefreshHierarchy();
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= (int)children_.size()) return nullptr;
    return children_[index];
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string first = slash == std::string::npos ? path : path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->IsDestroyed() || c->gameObject->name != first) continue;
        if (slash == std::string::npos) return c;
        // A failed search below one match goes on to the next sibling of the same name, so "A/B"
        // is found even if only the second "A" has a "B".
        if (Transform* f = c->Find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform* t) const {
    for (const Transform* c = this; c; c = c->parent_)
        if (c == t) return true;
    return false;
}

int Transform::GetSiblingIndex() const {
    if (parent_) {
        auto& ch = parent_->children_;
        return (int)(std::find(ch.begin(), ch.end(), this) - ch.begin());
    }
    if (SceneRecord* s = gameObject->scene_) {
        auto& r = s->roots;
        return (int)(std::find(r.begin(), r.end(), gameObject) - r.begin());
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    if (parent_) {
        auto& ch = parent_->children_;
        ch.erase(std::remove(ch.begin(), ch.end(), this), ch.end());
        // Clamped after removal, when the list is one shorter: of three children two remain, so a
        // huge index becomes 2, the end.
        index = std::clamp(index, 0, (int)ch.size());
        ch.insert(ch.begin() + index, this);
        hasChanged = true;
        return;
    }
    if (SceneRecord* s = gameObject->scene_) {
        auto& r = s->roots;
        r.erase(std::remove(r.begin(), r.end(), gameObject), r.end());
        index = std::clamp(index, 0, (int)r.size());
        r.insert(r.begin() + index, gameObject);
    }
}

void Transform::DetachChildren() {
    // Iterates over a copy because SetParent erases each child from children_.
    std::vector<Transform*> ch = children_;
    for (Transform* c : ch) c->SetParent(nullptr, true);
}

}  // namespace engine
