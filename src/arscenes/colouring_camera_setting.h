#pragma once
// The colouring scenes' small tuning panel: one camera scale, typed in and kept across scenes.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/instance.h"
#include "platform/core/object.h"
#include "platform/ui/ui_text.h"

namespace pl {

class ColouringCameraSetting : public Behaviour, public SingleInstance<ColouringCameraSetting> {
public:
    float cameraScale = 0.21f;
    TextInput* inputFieldFloatChange = nullptr;
    UIText* cameraSizeText = nullptr;
    // The panel outlives its scene; outside these scenes it is out of sight, so no other screen
    // (or a child's photo) shows it. Empty: shown everywhere.
    std::vector<std::string> shownInScenes;

    void onCreated() override;
    void onStarted() override;
    void onFrame() override;
    // Wired to the input's value-changed event.
    void onValueChanged(const std::string& text);

    // The whole text as a finite number, read the same whatever the locale; none otherwise.
    static std::optional<float> parseScale(const std::string& text);
    static std::string scaleText(float value);

private:
    void showScale();
};

}  // namespace pl
