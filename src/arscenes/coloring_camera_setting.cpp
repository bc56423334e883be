/*
 * Keeps one camera scale that the user can edit, on an object that survives scene changes. The
 * first instance claims the shared pointer; later ones destroy themselves, and the other callbacks
 * return early for them.
 */
#include "arscenes/coloring_camera_setting.h"

#include <algorithm>
#include <cmath>

#include "platform/core/decimal_text.h"
#include "platform/core/engine.h"

namespace pl {

void ColoringCameraSetting::onCreated() {
    if (Instance && Instance != this) {
        engine().destroy(&gameObject());
        return;
    }
    claimInstance(this);
    engine().keepAcrossScenes(&gameObject());
}

void ColoringCameraSetting::onStarted() {
    if (Instance != this) return;
    if (inputFieldFloatChange) {
        // Filled before the listener is added, so this first text does not come back through
        // OnValueChanged.
        inputFieldFloatChange->setText(scaleText(fCameraScale));
        inputFieldFloatChange->onValueChanged.addListener([this](const std::string& t) { OnValueChanged(t); });
    }
    showScale();
}

void ColoringCameraSetting::onFrame() {
    if (Instance != this) return;
    // An empty list means the children show in every scene.
    const bool show = shownInScenes.empty() ||
                      std::find(shownInScenes.begin(), shownInScenes.end(), engine().sceneName()) != shownInScenes.end();
    for (GameObject* child : gameObject().children())
        if (child->activeSelf() != show) child->setActive(show);
}

void ColoringCameraSetting::OnValueChanged(const std::string& text) {
    // Text that does not parse leaves the last scale in place, and the label shows that one.
    if (auto v = parseScale(text)) fCameraScale = *v;
    showScale();
}

void ColoringCameraSetting::showScale() {
    if (textCameraSize) textCameraSize->text = scaleText(fCameraScale);
}

std::optional<float> ColoringCameraSetting::parseScale(const std::string& text) { return parseFloatText(text); }

std::string ColoringCameraSetting::scaleText(float value) { return floatText(value); }

}  // namespace pl
