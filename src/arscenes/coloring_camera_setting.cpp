/*
 * Holds one scale number that a text field edits and a label shows, on an object that survives
 * scene changes. Text passes through parseScale into fCameraScale, and the label is then redrawn
 * from the stored number, not from the text. Start and frame steps return early on an object that
 * is not the claimed instance.
 */
#include "arscenes/coloring_camera_setting.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
        inputFieldFloatChange->setText(scaleText(fCameraScale));
        inputFieldFloatChange->onValueChanged.addListener([this](const std::string& t) { OnValueChanged(t); });
    }
    showScale();
}

void ColoringCameraSetting::onFrame() {
    if (Instance != this) return;
    const bool show = shownInScenes.empty() ||
                      std::find(shownInScenes.begin(), shownInScenes.end(), engine().sceneName()) != shownInScenes.end();
    // The children are switched rather than this object, whose onFrame has to keep running to show
    // them again.
    for (GameObject* child : gameObject().children())
        if (child->activeSelf() != show) child->setActive(show);
}

void ColoringCameraSetting::OnValueChanged(const std::string& text) {
    // Rejected text keeps the last accepted scale: after "0.5", typing "0.5x" leaves 0.5 in the
    // field and on the label.
    if (auto v = parseScale(text)) fCameraScale = *v;
    showScale();
}

void ColoringCameraSetting::showScale() {
    if (textCameraSize) textCameraSize->text = scaleText(fCameraScale);
}

std::optional<float> ColoringCameraSetting::parseScale(const std::string& text) {
    float v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v, std::chars_format::general);
    // from_chars stops at the first character it cannot use, so ptr != end rejects "1.5m". It does
    // accept "inf" and "nan", which isfinite turns away.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::string ColoringCameraSetting::scaleText(float value) {
    char buf[32];
    auto [ptr, ec] = std::to_chars(buf, buf + sizeof buf, value);
    return ec == std::errc() ? std::string(buf, ptr) : std::string();
}

}  // namespace pl
