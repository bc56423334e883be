#pragma once
// The clip-set animation player: named clips with keyframed position, rotation and scale of
// the object (or of children by path), and events that call a named operation of a behaviour
// on the object. Clips advance with the engine clock when the engine polls its devices, at the
// start of the frame, so a frame's behaviours see the pose of that frame.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/object.h"

namespace pl {

// A behaviour whose operations animation events may call by name.
class OperationTarget {
public:
    virtual ~OperationTarget() = default;
    // True when this behaviour has the operation (and ran it).
    virtual bool callOperation(std::string_view name) = 0;
};

struct AnimationKey {
    float time = 0;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

struct AnimationTrack {
    std::string path;  // empty: the player's own object; otherwise a child path "a/b"
    bool position = true, rotation = true, scale = true;
    std::vector<AnimationKey> keys;  // by time
};

struct AnimationEvent {
    float time = 0;
    std::string functionName;
};

struct AnimationClip {
    std::string name;
    float length = 1;
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // by time
};

using AnimationClipRef = std::shared_ptr<AnimationClip>;

class Animation : public Behaviour, public FramePoller {
public:
    PL_COPYABLE(Animation)

    std::vector<AnimationClipRef> clips;
    // Played when the player is enabled, when set.
    std::string playAutomatically;

    Animation() = default;
    Animation(const Animation& o);
    ~Animation() override;

    // From its start; false (logged) when there is no clip of that name.
    bool play(const std::string& clipName);
    void stop();
    bool isPlaying() const { return current_ != nullptr; }
    bool isPlaying(const std::string& clipName) const { return current_ && current_->name == clipName; }
    const AnimationClip* clip(const std::string& clipName) const;
    int clipCount() const { return static_cast<int>(clips.size()); }
    void addClip(AnimationClipRef c) { clips.push_back(std::move(c)); }

    void poll() override;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    void apply(float t);
    void fireEvents(float upTo);
    void callEvent(const std::string& name);

    const AnimationClip* current_ = nullptr;
    AnimationClipRef holding_;
    double startTime_ = 0;
    size_t nextEvent_ = 0;
    unsigned playId_ = 0;
    Engine* registeredWith_ = nullptr;
};

// Value of a track at a time, between its keys (clamped outside them).
AnimationKey sampleTrack(const AnimationTrack& track, float t);

}  // namespace pl
