/*
 * Owns the game objects and drives their behaviours through creation, enabling, start, frames and
 * destruction. One frame() moves the clock, polls devices, advances loads, starts new behaviours,
 * runs fixed steps and frame callbacks, resumes tasks around rendering, and last removes what was
 * marked and switches scene. Destruction and scene changes asked for during a frame therefore wait
 * until its end. Callbacks may add objects or behaviours at nearly every point, which is why many
 * loops go by index and lists are swapped out before they are walked.
 */
#include "platform/core/engine.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace pl {

namespace {
// Engines nest: each remembers the one before it and puts it back when destroyed, so they must go
// in reverse order of creation.
Engine* currentEngine = nullptr;
}

const char* orientationName(ScreenOrientation o) {
    switch (o) {
        case ScreenOrientation::Portrait: return "Portrait";
        case ScreenOrientation::PortraitUpsideDown: return "PortraitUpsideDown";
        case ScreenOrientation::LandscapeLeft: return "LandscapeLeft";
        case ScreenOrientation::LandscapeRight: return "LandscapeRight";
    }
    return "Unknown";
}

Engine::Engine(std::unique_ptr<Clock> clock) : clock_(std::move(clock)), previous_(currentEngine) {
    currentEngine = this;
    behaviours_.reserve(1024);
    toStart_.reserve(256);
    startScratch_.reserve(256);
}

Engine::~Engine() {
    // Runs while this engine is still the current one, so that onDestroyed handlers can reach it
    // through current().
    destroyAllNow();
    currentEngine = previous_;
}

void Engine::destroyAllNow() {
    // Every object goes with its callbacks, so that static instances are cleared.
    std::vector<GameObject*> roots;
    // Roots are enough, since destroyNow() walks down to the children. Objects kept across scenes
    // go too.
    for (auto& o : objects_)
        if (!o->parent_) roots.push_back(o.get());
    destroyNow(roots);
}

void Engine::announceQuit() {
    if (quitAnnounced_) return;
    // Set before the callbacks, so a handler that announces the quit again does not start a second
    // round.
    quitAnnounced_ = true;
    for (Behaviour* b : liveBehaviours()) b->onQuitting();
}

// Gathered first: a handler may add objects.
std::vector<Behaviour*> Engine::liveBehaviours() const {
    std::vector<Behaviour*> live;
    // Behaviours that are disabled or on inactive objects are included; only objects marked for
    // destruction are left out.
    for (auto& o : objects_)
        if (!o->markedForDestroy_)
            for (auto& c : o->components())
                if (auto* b = dynamic_cast<Behaviour*>(c.get())) live.push_back(b);
    return live;
}

void Engine::turnScreen(int width, int height) {
    const bool wasPortrait = screen.height > screen.width;
    screen.resize(width, height);
    // Handlers run only when the shape flips, and after the new size is in place: 1280x720 to
    // 720x1280 calls them, 1280x720 to 800x600 does not. A square counts as landscape.
    if ((height > width) == wasPortrait) return;
    for (Behaviour* b : liveBehaviours()) b->onScreenTurned();
}

Engine& Engine::current() { return *currentEngine; }
bool Engine::exists() { return currentEngine != nullptr; }

Engine::BuildScope::BuildScope(Engine& e) : e_(e) { ++e_.buildDepth_; }

Engine::BuildScope::~BuildScope() {
    // Only the outermost scope flushes. The depth is already zero by then, so a component that an
    // onCreated adds directly is woken at once instead of queued.
    if (--e_.buildDepth_ == 0) e_.flushPending();
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    // objects_ holds the ownership; the parent and child links are plain pointers that
    // destroyNow() has to keep right.
    objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
    GameObject* o = objects_.back().get();
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
        o->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    return o;
}

void Engine::registerComponent(Component* c) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) return;
    behaviours_.push_back(b);
    // Inside a build scope waking waits until the whole tree stands. On an inactive object outside
    // a scope nothing is called; objectActivated() wakes the behaviour later.
    if (buildDepth_ > 0)
        pendingCreated_.push_back(b);
    else if (c->gameObject().activeInHierarchy())
        awake(b);
}

void Engine::flushPending() {
    // An onCreated that instantiates opens a scope of its own, whose end flushes this same list
    // and clears it; the size check then ends the outer loop, and created_ prevents a second wake.
    // Null entries are behaviours destroyed while they waited.
    for (size_t i = 0; i < pendingCreated_.size(); ++i) {
        Behaviour* b = pendingCreated_[i];
        if (b && !b->gameObject().destroyed() && b->gameObject().activeInHierarchy()) awake(b);
    }
    pendingCreated_.clear();
}

void Engine::awake(Behaviour* b) {
    if (b->created_) return;
    b->created_ = true;
    b->onCreated();
    // Checked after onCreated, which may itself have disabled the behaviour or switched off or
    // destroyed its object.
    if (b->enabled_ && b->gameObject().activeInHierarchy() && !b->gameObject().destroyed()) enableBehaviour(b);
}

void Engine::enableBehaviour(Behaviour* b) {
    if (b->enabledCalled_) return;
    // enabledCalled_ pairs the callbacks: each onDisabled follows one onEnabled, however often the
    // state is set.
    b->enabledCalled_ = true;
    // Start is only queued here and happens in startPending(). The search stops a behaviour that
    // is switched off and on before its start from being queued twice.
    if (!b->started_ && std::find(toStart_.begin(), toStart_.end(), b) == toStart_.end()) toStart_.push_back(b);
    b->onEnabled();
}

void Engine::disableBehaviour(Behaviour* b) {
    if (!b->enabledCalled_) return;
    b->enabledCalled_ = false;
    b->onDisabled();
}

void Engine::objectActivated(GameObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
        // The active flag is read again for each component, because an earlier callback may have
        // switched the object off.
        if (!b || !o->activeInHierarchy_) continue;
        if (buildDepth_ > 0 && !b->created_) continue;  // the build scope creates it
        if (!b->created_)
            awake(b);
        else if (b->enabled_)
            enableBehaviour(b);
    }
}

void Engine::objectDeactivated(GameObject* o) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(o->components_[i].get());
        if (!b) continue;
        disableBehaviour(b);
        // Deactivation stops the tasks but leaves invokes alone; cancelInvokes() is called only on
        // destruction.
        tasks_.stopAll(b);
    }
}

GameObject* Engine::copyTree(const GameObject& src, GameObject* parent, RefMap& map, std::vector<Component*>& made) {
    GameObject* o = createObject(src.name, parent);
    o->transform.localPosition = src.transform.localPosition;
    o->transform.localRotation = src.transform.localRotation;
    o->transform.localScale = src.transform.localScale;
    o->activeSelf_ = src.activeSelf_;
    // A copy that is active itself but sits under an inactive parent is inactive in the hierarchy.
    o->activeInHierarchy_ = src.activeSelf_ && (!parent || parent->activeInHierarchy_);
    // The map pairs each original object, transform and component with its copy, for
    // remapReferences().
    map.add(&src, o);
    map.add(&src.transform, &o->transform);
    for (auto& c : src.components_) {
        std::unique_ptr<Component> copy = c->clone();
        if (!copy) continue;
        Component* raw = copy.get();
        map.add(c.get(), raw);
        o->attach(std::move(copy));
        made.push_back(raw);
    }
    for (auto* ch : src.children_)
        if (!ch->markedForDestroy_) copyTree(*ch, o, map, made);
    return o;
}

GameObject* Engine::instantiate(const GameObject& original, GameObject* parent) {
    BuildScope scope(*this);
    RefMap map;
    std::vector<Component*> made;
    GameObject* copy = copyTree(original, parent, map, made);
    // Done once the whole tree is copied, because a component may point to an object further
    // along. The scope ends after this, so no onCreated sees a reference that still leads to the
    // original.
    for (auto* c : made) c->remapReferences(map);
    return copy;
}

void Engine::destroy(GameObject* o) {
    if (!o || o->markedForDestroy_) return;
    std::vector<GameObject*> stack{o};
    while (!stack.empty()) {
        GameObject* x = stack.back();
        stack.pop_back();
        // The whole subtree is marked at once, so find() no longer returns it, but only its top is
        // queued; memory goes in destroyMarked().
        x->markedForDestroy_ = true;
        for (auto* c : x->children_) stack.push_back(c);
    }
    toDestroy_.push_back(o);
}

void Engine::destroy(Component* c) {
    if (c && std::find(componentsToDestroy_.begin(), componentsToDestroy_.end(), c) == componentsToDestroy_.end())
        componentsToDestroy_.push_back(c);
}

static void preOrder(GameObject* o, std::vector<GameObject*>& out) {
    out.push_back(o);
    for (auto* c : o->children()) preOrder(c, out);
}

void Engine::destroyNow(GameObject* root) { destroyNow(std::vector<GameObject*>{root}); }

void Engine::destroyNow(const std::vector<GameObject*>& roots) {
    // Callbacks of every object first, memory after: an onDestroyed may still look at another
    // object that goes in the same sweep.
    std::vector<GameObject*> tree;
    for (GameObject* r : roots) preOrder(r, tree);
    for (GameObject* o : tree) {
        o->markedForDestroy_ = true;
        // dying_ means "goes in this sweep", while markedForDestroy_ may also stand on objects
        // that wait for the end of the frame.
        o->dying_ = true;
    }
    for (GameObject* o : tree)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get())) {
                disableBehaviour(b);
                if (b->created_) b->onDestroyed();
                tasks_.stopAll(b);
                tasks_.cancelInvokes(b);
            }
    for (GameObject* r : roots) {
        // Only a parent that stays needs its child list corrected.
        if (r->parent_ && !r->parent_->dying_) std::erase(r->parent_->children_, r);
    }
    for (GameObject* o : tree)
        for (auto& c : o->components_) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (!b) continue;
            // Nulled rather than erased, so that a loop walking behaviours_ by index keeps its
            // place; destroyMarked() squeezes the gaps out later.
            std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
            std::erase(toStart_, b);
            std::replace(pendingCreated_.begin(), pendingCreated_.end(), b, static_cast<Behaviour*>(nullptr));
        }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& p) { return p->dying_; });
}

void Engine::destroyMarked() {
    if (!componentsToDestroy_.empty()) {
        // The list is taken first, so a component that an onDestroyed handler queues waits for the
        // next frame. An object queued by these handlers still goes below, as toDestroy_ is taken
        // afterwards.
        auto list = std::move(componentsToDestroy_);
        componentsToDestroy_.clear();
        for (Component* c : list) {
            GameObject& o = c->gameObject();
            if (auto* b = dynamic_cast<Behaviour*>(c)) {
                disableBehaviour(b);
                if (b->created_) b->onDestroyed();
                tasks_.stopAll(b);
                tasks_.cancelInvokes(b);
                std::replace(behaviours_.begin(), behaviours_.end(), b, static_cast<Behaviour*>(nullptr));
                std::erase(toStart_, b);
            }
            std::erase_if(o.components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
    if (!toDestroy_.empty()) {
        auto list = std::move(toDestroy_);
        toDestroy_.clear();
        for (GameObject* o : list) {
            // A root destroyed together with its ancestor is already gone.
            bool alive = std::any_of(objects_.begin(), objects_.end(), [o](auto& p) { return p.get() == o; });
            if (alive) destroyNow(o);
        }
    }
    if (std::count(behaviours_.begin(), behaviours_.end(), nullptr) > 0)
        std::erase(behaviours_, static_cast<Behaviour*>(nullptr));
}

GameObject* Engine::find(std::string_view name, bool includeInactive) const {
    // Creation order decides between objects of the same name: the oldest match wins.
    for (auto& o : objects_)
        if (o->name == name && !o->markedForDestroy_ && (includeInactive || o->activeInHierarchy_)) return o.get();
    return nullptr;
}

void Engine::keepAcrossScenes(GameObject* root) {
    if (!root) return;
    if (root->parent_) {
        Log::error("only a root object can survive scene changes: \"" + root->name + "\"");
        return;
    }
    // The flag on the root is enough, because switchScene() picks roots and children share their
    // root's fate.
    root->survives_ = true;
}

void Engine::registerScene(const std::string& name, SceneBuilder builder) { scenes_[name] = std::move(builder); }

bool Engine::hasScene(const std::string& name) const { return scenes_.count(name) > 0; }

bool Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded: no scene has that name");
        return false;
    }
    // Only the name is noted. The running scene lives to the end of the frame, and a later request
    // before then replaces this one.
    pendingScene_ = name;
    return true;
}

std::shared_ptr<SceneLoad> Engine::loadSceneAsync(const std::string& name) {
    if (!hasScene(name)) {
        Log::error("Scene '" + name + "' couldn't be loaded: no scene has that name");
        return nullptr;
    }
    auto op = std::make_shared<SceneLoad>();
    op->scene = name;
    loads_.push_back({op, 0});
    return op;
}

void Engine::advanceLoads() {
    for (auto& l : loads_) {
        if (l.op->progress >= 1.0f) continue;
        ++l.frames;
        // With asyncLoadFrames at 4 progress goes 0.25, 0.5, 0.75, 1, and the last step requests
        // the switch. The lower bound of 1 avoids a division by zero.
        l.op->progress =
            std::min(1.0f, static_cast<float>(l.frames) / static_cast<float>(std::max(1, asyncLoadFrames)));
        if (l.op->progress >= 1.0f) pendingScene_ = l.op->scene;
    }
}

void Engine::switchScene() {
    if (pendingScene_.empty()) return;
    std::string name = std::move(pendingScene_);
    // Emptied before the builder runs, so a scene that loads another from its builder gets that
    // switch one frame later.
    pendingScene_.clear();
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
        if (!o->parent_ && !o->survives_) roots.push_back(o.get());
    destroyNow(roots);
    std::erase(behaviours_, static_cast<Behaviour*>(nullptr));
    sceneName_ = name;
    Log::info("scene " + name);
    for (auto& l : loads_)
        if (l.op->scene == name && l.op->progress >= 1.0f) l.op->isDone = true;
    std::erase_if(loads_, [](const AsyncLoad& l) { return l.op->isDone; });
    // Behaviours made by the builder are created only after it returns, with the scene complete.
    BuildScope scope(*this);
    scenes_[name](*this);
}

void Engine::addUnusedAssetRelease(std::function<int()> release) { assetReleases_.push_back(std::move(release)); }

int Engine::unloadUnusedAssets() {
    int n = 0;
    for (auto& r : assetReleases_) n += r();
    return n;
}

void Engine::collectGarbage() {
#ifdef __GLIBC__
    // Hands free heap memory back to the system; a glibc call, so other libraries do nothing here.
    malloc_trim(0);
#endif
}

void Engine::addPoller(FramePoller* p) {
    if (std::find(pollers_.begin(), pollers_.end(), p) == pollers_.end()) pollers_.push_back(p);
}

void Engine::removePoller(FramePoller* p) { std::erase(pollers_, p); }

void Engine::startPending() {
    // Behaviours enabled by an onStarted land in the emptied toStart_ and start in the next frame.
    startScratch_.swap(toStart_);
    toStart_.clear();
    for (size_t i = 0; i < startScratch_.size(); ++i) {
        Behaviour* b = startScratch_[i];
        if (!b || b->started_ || b->gameObject().destroyed()) continue;
        if (!b->isActiveAndEnabled()) continue;  // started when enabled again
        b->started_ = true;
        b->onStarted();
    }
    startScratch_.clear();
}

void Engine::runFixedSteps() {
    const double step = static_cast<double>(fixedDeltaTime);
    // Catches up in whole steps: with a step of 0.02 and fixedTime_ at 0, time 0.05 runs two steps
    // and carries 0.01 over. The small margin keeps rounding from delaying a step that is due. The
    // step must be above zero for the loop to end.
    while (fixedTime_ + step <= time_ + 1e-9) {
        fixedTime_ += step;
        inFixedStep_ = true;
        // The count is fixed per step, so behaviours added during it wait for the next one.
        const size_t n = behaviours_.size();
        for (size_t i = 0; i < n; ++i) {
            Behaviour* b = behaviours_[i];
            if (b && b->started_ && b->isActiveAndEnabled() && !b->gameObject().destroyed()) b->onFixedStep();
        }
        inFixedStep_ = false;
    }
}

void Engine::frame() {
    ++frame_;
    double now = clock_->advance(frame_);
    deltaTime_ = static_cast<float>(now - time_);
    time_ = now;
    // Tasks get the new time before pollers or behaviours run, so all of them work with the same
    // frame.
    tasks_.setClock(frame_, time_);

    for (size_t i = 0; i < pollers_.size(); ++i) pollers_[i]->poll();
    advanceLoads();

    startPending();
    runFixedSteps();

    // Behaviours added by an onFrame lie beyond n and are left for the next frame.
    const size_t n = behaviours_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b && b->started_ && b->isActiveAndEnabled() && !b->gameObject().destroyed()) b->onFrame();
    }

    tasks_.resumeFrameWaits();
    if (render_) render_();
    tasks_.resumeEndOfFrame();

    destroyMarked();
    switchScene();
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

bool Engine::runUntil(const std::function<bool()>& cond, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (cond()) return true;
        frame();
    }
    // The condition is tested before each frame and once after the last, so a maxFrames of 0 still
    // tests it once.
    return cond();
}

}  // namespace pl
