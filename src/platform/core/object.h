#pragma once
// Scene objects, their transforms and the components (behaviours) on them.
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/task.h"

namespace pl {

class Engine;
class GameObject;
class Component;

// Maps the objects and components of an original to those of its copy, so that a copied
// behaviour's references into its own object tree point into the copy.
class RefMap {
public:
    void add(const void* from, void* to) { map_[from] = to; }
    template <class T>
    void apply(T*& p) const {
        if (!p) return;
        auto it = map_.find(static_cast<const void*>(p));
        if (it != map_.end()) p = static_cast<T*>(it->second);
    }

private:
    std::unordered_map<const void*, void*> map_;
};

class Transform {
public:
    Vec3 localPosition{};
    Quat localRotation{};
    Vec3 localScale{1, 1, 1};

    Mat4 localMatrix() const { return Mat4::trs(localPosition, localRotation, localScale); }
    Mat4 localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 position() const { return localToWorldMatrix().translation(); }
    void setPosition(Vec3 world);
    Quat rotation() const;
    void setRotation(Quat world);
    Vec3 localEulerAngles() const { return localRotation.eulerAngles(); }
    void setLocalEulerAngles(Vec3 deg) { localRotation = Quat::euler(deg); }
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    // Local transform from a 4 x 4 matrix: translation from the last column, rotation and
    // scale from the first three columns.
    void setLocalFromMatrix(const Mat4& m);

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

class GameObject {
public:
    std::string name;
    Transform transform;

    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Engine& engine() const { return *engine_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Keeps the local transform.
    void setParent(GameObject* parent);
    // A child (or a descendant by "a/b/c" path) by name.
    GameObject* findChild(std::string_view path) const;

    template <class T, class... Args>
    T* add(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    template <class T>
    T* get() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    // On this object or a descendant, depth first; inactive descendants only when asked.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (auto* t = get<T>()) return t;
        for (auto* ch : children_) {
            if (!includeInactive && !ch->activeSelf()) continue;
            if (auto* t = ch->getInChildren<T>(includeInactive)) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collect<T>(out, includeInactive);
        return out;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool destroyed() const { return markedForDestroy_; }
    bool survivesSceneChange() const { return survives_; }

private:
    friend class Engine;
    friend class Transform;
    GameObject(Engine& engine, std::string name);

    void attach(std::unique_ptr<Component> c);
    void refreshActive(bool parentActive);
    template <class T>
    void collect(std::vector<T*>& out, bool includeInactive) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto* ch : children_)
            if (includeInactive || ch->activeSelf()) ch->collect<T>(out, includeInactive);
    }

    Engine* engine_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool markedForDestroy_ = false;
    bool survives_ = false;
    bool dying_ = false;
};

class Component {
public:
    virtual ~Component() = default;
    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const { return owner_->transform; }
    Engine& engine() const { return owner_->engine(); }

    // A copy for a copied object; components without one are not copied.
    virtual std::unique_ptr<Component> clone() const { return nullptr; }
    // Points a copy's references into the copied tree.
    virtual void remapReferences(const RefMap&) {}

protected:
    Component() = default;
    Component(const Component&) : owner_(nullptr) {}
    Component& operator=(const Component&) { return *this; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* owner_ = nullptr;
};

// Declares the copy used when an object is copied with its components.
#define PL_COPYABLE(Type) \
    std::unique_ptr<::pl::Component> clone() const override { return std::make_unique<Type>(*this); }

class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& o) : Component(o), enabled_(o.enabled_) {}
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override = default;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool isActiveAndEnabled() const;

    // The callbacks, in the engine's order.
    virtual void onCreated() {}
    virtual void onEnabled() {}
    virtual void onStarted() {}
    virtual void onFixedStep() {}
    virtual void onFrame() {}
    virtual void onDisabled() {}
    virtual void onDestroyed() {}
    // The app is ending (see Engine::announceQuit); what must outlive the run is kept here.
    virtual void onQuitting() {}
    // The screen turned between landscape and portrait (Engine::turnScreen); called on hidden
    // objects too, so that what shows later is laid out for the new shape.
    virtual void onScreenTurned() {}

    TaskHandle startTask(Task task);
    void stopTask(TaskHandle handle);
    void stopAllTasks();
    // Calls fn after `delay` seconds under the operation's name; cancelled when this is destroyed.
    void invoke(std::string name, float delay, std::function<void()> fn);
    void cancelInvoke(const std::string& name);
    bool isInvoking(const std::string& name) const;

private:
    friend class Engine;
    friend class GameObject;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // between onEnabled and onDisabled
};

// Shows or hides an object (or a component's object): nothing for none, or when it already is.
inline void setShown(GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->setActive(on);
}
inline void setShown(Component* c, bool on) {
    if (c) setShown(&c->gameObject(), on);
}

}  // namespace pl
