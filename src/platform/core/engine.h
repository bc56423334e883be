#pragma once
// The engine: owns the objects of the running scene and the survivors, and runs the frame.
//
// Frame order: 1 advance time, poll devices; 2 start behaviours; 3 fixed steps (0.02 s);
// 4 per-frame updates in creation order; 5 resume frame and second waits; 6 render;
// 7 resume end-of-frame waits; 8 destroy marked objects, switch scene if requested.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/clock.h"
#include "platform/core/object.h"
#include "platform/core/scheduler.h"
#include "platform/core/screen.h"

namespace pl {

// Polled once per frame, at its start (devices, background loads).
class FramePoller {
public:
    virtual ~FramePoller() = default;
    virtual void poll() = 0;
};

// A background scene load: progress 0..1 over frames, then done.
struct SceneLoad {
    std::string scene;
    float progress = 0;
    bool isDone = false;
};

class Engine {
public:
    using SceneBuilder = std::function<void(Engine&)>;

    explicit Engine(std::unique_ptr<Clock> clock = std::make_unique<VirtualClock>());
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // The engine the behaviours run in (the one most recently made).
    static Engine& current();
    static bool exists();

    // Objects
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Copies the object with its children and copyable components under the parent.
    GameObject* instantiate(const GameObject& original, GameObject* parent = nullptr);
    void destroy(GameObject* object);
    void destroy(Component* component);
    // An active object by name (inactive ones too when asked).
    GameObject* find(std::string_view name, bool includeInactive = false) const;
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        for (auto& o : objects_)
            if (!o->markedForDestroy_ && (includeInactive || o->activeInHierarchy()))
                if (auto* t = o->get<T>()) return t;
        return nullptr;
    }
    void keepAcrossScenes(GameObject* root);
    // Every object, survivors too, at once: for a host whose services go before the engine.
    void destroyAllNow();
    // Tells every live behaviour the app is ending, once, while its services still stand.
    void announceQuit();
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    // Callbacks of components added inside this scope wait until it ends, so that authoring
    // sets fields before "created" runs.
    class BuildScope {
    public:
        explicit BuildScope(Engine& e);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& e_;
    };

    // Scenes
    void registerScene(const std::string& name, SceneBuilder builder);
    bool hasScene(const std::string& name) const;
    // Applied at the end of the frame.
    bool loadScene(const std::string& name);
    // nullptr when no such scene exists.
    std::shared_ptr<SceneLoad> loadSceneAsync(const std::string& name);
    const std::string& sceneName() const { return sceneName_; }
    // Frames a background load reports progress over before its scene is built. A scene is
    // built whole at the switch, so nothing is left to wait for after the next frame; more
    // only keeps the child on the loading screen.
    int asyncLoadFrames = 1;
    // Drops cached assets nobody holds; hooks are added by the asset caches.
    void addUnusedAssetRelease(std::function<int()> release);
    int unloadUnusedAssets();
    void collectGarbage();

    // Time
    float deltaTime() const { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    float time() const { return static_cast<float>(time_); }
    double timeExact() const { return time_; }
    std::int64_t frameCount() const { return frame_; }
    float fixedDeltaTime = 0.02f;
    int targetFrameRate = -1;
    Screen screen;
    // A new screen size; when it turns between landscape and portrait every live behaviour
    // hears of it (onScreenTurned), so the scene follows the turn and keeps its state.
    void turnScreen(int width, int height);

    // Devices and services, by interface type.
    template <class T>
    void provide(T* service) {
        services_[std::type_index(typeid(T))] = service;
    }
    template <class T>
    T* service() const {
        auto it = services_.find(std::type_index(typeid(T)));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second);
    }
    void addPoller(FramePoller* p);
    void removePoller(FramePoller* p);
    void setRenderer(std::function<void()> render) { render_ = std::move(render); }

    // Running
    void frame();
    void runFrames(int n);
    // Runs frames until the condition holds; false when the limit was reached first.
    bool runUntil(const std::function<bool()>& cond, int maxFrames);

    TaskScheduler& tasks() { return tasks_; }

    // The app asks to end (the child confirmed leaving); the host closes its window.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

private:
    std::vector<Behaviour*> liveBehaviours() const;
    friend class GameObject;
    friend class Behaviour;

    void registerComponent(Component* c);
    void awake(Behaviour* b);
    void enableBehaviour(Behaviour* b);
    void disableBehaviour(Behaviour* b);
    void objectActivated(GameObject* o);
    void objectDeactivated(GameObject* o);
    void flushPending();
    void startPending();
    void runFixedSteps();
    void destroyMarked();
    void destroyNow(GameObject* o);
    void destroyNow(const std::vector<GameObject*>& roots);
    void switchScene();
    void advanceLoads();
    GameObject* copyTree(const GameObject& src, GameObject* parent, RefMap& map, std::vector<Component*>& made);

    std::unique_ptr<Clock> clock_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order; null when destroyed
    std::vector<Behaviour*> pendingCreated_;
    std::vector<Behaviour*> toStart_;
    std::vector<Behaviour*> startScratch_;
    std::vector<GameObject*> toDestroy_;
    std::vector<Component*> componentsToDestroy_;
    int buildDepth_ = 0;
    TaskScheduler tasks_;

    std::map<std::string, SceneBuilder> scenes_;
    std::string sceneName_;
    std::string pendingScene_;
    struct AsyncLoad {
        std::shared_ptr<SceneLoad> op;
        int frames = 0;
    };
    std::vector<AsyncLoad> loads_;
    std::vector<std::function<int()>> assetReleases_;

    std::int64_t frame_ = 0;
    double time_ = 0;
    float deltaTime_ = 0;
    double fixedTime_ = 0;
    bool inFixedStep_ = false;

    std::map<std::type_index, void*> services_;
    std::vector<FramePoller*> pollers_;
    std::function<void()> render_;
    Engine* previous_ = nullptr;
    bool quitRequested_ = false;
    bool quitAnnounced_ = false;
};

// Shortcuts to the current engine, for behaviour code.
namespace Time {
inline float deltaTime() { return Engine::current().deltaTime(); }
inline float time() { return Engine::current().time(); }
inline float fixedDeltaTime() { return Engine::current().fixedDeltaTime; }
inline std::int64_t frameCount() { return Engine::current().frameCount(); }
}  // namespace Time

}  // namespace pl
