/*
 * Keeps a single camera scale alive across scene changes: the first instance claims the slot, and
 * a later one destroys itself on creation. Typed text is parsed into cameraScale, and the label is
 * then rewritten from the stored value.
 */
#include "arscenes/colouring_camera_setting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/decimal_text.h"
#include "platform/core/engine.h"

namespace pl {

void ColouringCameraSetting::onCreated() {
    if (instance && instance != this) {
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
}

void ColouringCameraSetting::onStarted() {
    if (instance != this) return;
    if (inputFieldFloatChange) {
        // Filled before the listener is added, so this write cannot come back as typed input.
        inputFieldFloatChange->setText(scaleText(cameraScale));
        inputFieldFloatChange->onValueChanged.addListener([this](const std::string& t) { onValueChanged(t); });
    }
    showScale();
}

void ColouringCameraSetting::onFrame() {
    if (instance != this) return;
    const bool show = shownInScenes.empty() || std::find(shownInScenes.begin(), shownInScenes.end(),
                                                         engine().sceneName()) != shownInScenes.end();
    for (GameObject* child : gameObject().children())
        if (child->activeSelf() != show) child->setActive(show);
}

void ColouringCameraSetting::onValueChanged(const std::string& text) {
    // Text that does not parse leaves the last good scale in place, and the label shows that scale
    // again.
    if (auto v = parseScale(text)) cameraScale = *v;
    showScale();
}

void ColouringCameraSetting::showScale() {
    if (cameraSizeText) cameraSizeText->text = scaleText(cameraScale);
}

std::optional<float> ColouringCameraSetting::parseScale(const std::string& text) { return parseFloatText(text); }

std::string ColouringCameraSetting::scaleText(float value) { return floatText(value); }

}  // namespace pl
