/*
 * Keeps the object tree, its active flags and its world transforms consistent, and passes the
 * consequences to the engine. World values are worked out on each call by walking up the parents,
 * so nothing needs refreshing after a move. A change of activity or enabling is first stored in
 * the flags here, then reported to the engine. Tasks and delayed calls go to the engine's
 * scheduler with the behaviour as their owner.
 */
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace pl {

Transform* Transform::parent() const { return owner_ && owner_->parent_ ? &owner_->parent_->transform : nullptr; }

Mat4 Transform::localToWorldMatrix() const {
    Mat4 local = localMatrix();
    if (Transform* p = parent()) return p->localToWorldMatrix() * local;
    return local;
}

// Under an unrotated parent at (10, 0, 0) with scale 2, world (14, 0, 0) is stored as local (2, 0,
// 0).
void Transform::setPosition(Vec3 world) {
    if (Transform* p = parent())
        localPosition = p->worldToLocalMatrix().multiplyPoint(world);
    else
        localPosition = world;
}

// Equals the inverse for unit quaternions.
static Quat conjugate(Quat q) { return {-q.x, -q.y, -q.z, q.w}; }

// Multiplies rotations alone, so a parent's uneven scale cannot skew the result as it would in a
// matrix.
Quat Transform::rotation() const {
    if (Transform* p = parent()) return p->rotation() * localRotation;
    return localRotation;
}

void Transform::setRotation(Quat world) {
    if (Transform* p = parent())
        localRotation = conjugate(p->rotation()) * world;
    else
        localRotation = world;
}

void Transform::setLocalFromMatrix(const Mat4& m) {
    localPosition = m.translation();
    // The columns may still carry scale, as lookRotation normalizes its axes itself. The scale
    // below comes from lengths, so it is never negative.
    localRotation = lookRotation(m.column(2), m.column(1));
    localScale = {m.column(0).length(), m.column(1).length(), m.column(2).length()};
}

GameObject::GameObject(Engine& engine, std::string n) : name(std::move(n)), engine_(&engine) {
    transform.owner_ = this;
}

GameObject::~GameObject() = default;

void GameObject::attach(std::unique_ptr<Component> c) {
    Component* raw = c.get();
    // Owner and list entry come before registration: engine() and gameObject() dereference the
    // owner, and get() searches the list.
    raw->owner_ = this;
    components_.push_back(std::move(c));
    engine_->registerComponent(raw);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active || markedForDestroy_) return;
    activeSelf_ = active;
    refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
}

void GameObject::refreshActive(bool parentActive) {
    // Flags of the whole subtree first, so that callbacks see a settled hierarchy.
    std::vector<GameObject*> changed;
    std::vector<std::pair<GameObject*, bool>> stack{{this, parentActive}};
    while (!stack.empty()) {
        auto [o, pa] = stack.back();
        stack.pop_back();
        bool now = o->activeSelf_ && pa;
        // An unchanged object ends the descent, since its subtree depends on this flag alone. A
        // child switched off itself stays off when its parent is shown.
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        changed.push_back(o);
        // Pushed in reverse so that children are popped in list order, parents ahead of them.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back({*it, now});
    }
    for (GameObject* o : changed) {
        // Read again here because an earlier callback may have switched this object meanwhile.
        if (o->activeInHierarchy_)
            engine_->objectActivated(o);
        else
            engine_->objectDeactivated(o);
    }
}

void GameObject::setParent(GameObject* p) {
    if (p == parent_ || p == this) return;
    // A cycle would make the walks up the parents endless.
    for (GameObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    if (p) p->children_.push_back(this);
    // Runs after both sides are linked, so callbacks see the new tree; a root counts as having an
    // active parent.
    refreshActive(p ? p->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const GameObject* next = nullptr;
        // The first match is final: with two children "a", the path "a/b" looks for "b" in the
        // first alone. Inactive children match too.
        for (auto* c : at->children_)
            if (c->name == part && !c->markedForDestroy_) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path finds nothing, not the object itself.
    return at == this ? nullptr : const_cast<GameObject*>(at);
}

void Behaviour::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // Before creation or after destruction the new flag is stored without any callback.
    if (!created_ || gameObject().destroyed()) return;
    if (on && gameObject().activeInHierarchy())
        engine().enableBehaviour(this);
    else if (!on)
        engine().disableBehaviour(this);
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && created_ && gameObject().activeInHierarchy(); }

// Refusal depends on the object's activity, not on enabled(); a refused task is dropped and the
// handle is empty.
TaskHandle Behaviour::startTask(Task task) {
    if (!gameObject().activeInHierarchy()) {
        Log::error("task not started: \"" + gameObject().name + "\" is inactive");
        return {};
    }
    return engine().tasks().start(this, std::move(task));
}

void Behaviour::stopTask(TaskHandle handle) { engine().tasks().stop(handle); }
void Behaviour::stopAllTasks() { engine().tasks().stopAll(this); }

// Unlike startTask, this accepts calls on an inactive object.
void Behaviour::invoke(std::string name, float delay, std::function<void()> fn) {
    engine().tasks().invoke(this, std::move(name), delay, std::move(fn));
}

void Behaviour::cancelInvoke(const std::string& name) { engine().tasks().cancelInvoke(this, name); }

bool Behaviour::isInvoking(const std::string& name) const { return engine().tasks().isInvoking(this, name); }

}  // namespace pl
