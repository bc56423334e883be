#pragma once
// The animation controller: boolean parameters whose changes start clips of the clip-set
// player, as authoring wires them ("bPop" true plays the bubble's pop clip). As on the phone
// engine, deactivating the object puts every parameter back to its default, so a pooled effect
// that ends by deactivating itself plays again the next time its parameter is set.
#include <map>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/media/animation.h"

namespace pl {

struct AnimatorTransition {
    std::string parameter;
    bool value = true;
    std::string clip;  // played on the player when the parameter changes to the value
};

class AnimatorController : public Behaviour {
public:
    PL_COPYABLE(AnimatorController)

    // The player on the same object when not set.
    Animation* player = nullptr;
    std::vector<AnimatorTransition> transitions;

    void addParameter(const std::string& name, bool defaultValue = false);
    void addTransition(const std::string& parameter, bool value, const std::string& clip) {
        transitions.push_back({parameter, value, clip});
    }
    // An unknown parameter is logged and ignored.
    void setBool(const std::string& name, bool value);
    bool getBool(const std::string& name) const;
    bool hasParameter(const std::string& name) const { return defaults_.count(name) > 0; }

    void remapReferences(const RefMap& map) override { map.apply(player); }
    void onDisabled() override;

private:
    Animation* playerInUse();

    std::map<std::string, bool> defaults_;
    std::map<std::string, bool> values_;
};

}  // namespace pl
